/*
 * Hands Run the arguments without the program name, returning its code.
 */
#include <string>
#include <vector>

#include "app/app.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return qv::app::Run(args);
}
