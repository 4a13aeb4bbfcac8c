// datacheck: loads the install folder through the game's readers and reports
// what was found and every loader error.
#include <cstdio>

int main() {
  std::printf("datacheck: no readers yet\n");
  return 0;
}
