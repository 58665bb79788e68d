// Entry point of the vizu program.
#include <cstdio>

int main() {
  std::puts("vizu " VIZU_VERSION);
  return 0;
}
