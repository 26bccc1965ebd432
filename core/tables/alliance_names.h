#pragma once
// The text id of an alliance's name: 1 Argon, 2 Verita, 3 Seren (the ids do not follow the
// alliances' order); 0 for a value outside 1..3.
namespace alliance_names {

constexpr int TextId(int alliance) {
  switch (alliance) {
    case 1:
      return 80118;
    case 2:
      return 80120;
    case 3:
      return 80119;
    default:
      return 0;
  }
}

}  // namespace alliance_names
