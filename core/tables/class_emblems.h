#pragma once
// The class emblem picture of a class (1 Warrior, 2 Ghost, 3 Esper); nullptr for a value outside
// 1..3, whose emblem stays as it is.
namespace class_emblems {

constexpr const char* Picture(int cls) {
  switch (cls) {
    case 1:
      return "Icon/Logo/Emblem_Class_Warrior.png";
    case 2:
      return "Icon/Logo/Emblem_Class_Ghost.png";
    case 3:
      return "Icon/Logo/Emblem_Class_Esper.png";
    default:
      return nullptr;
  }
}

}  // namespace class_emblems
