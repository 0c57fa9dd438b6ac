// Lists one test and, asked to run it, never ends: a test that hangs.
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) {
            std::printf("Hung.\n  Forever\n");
            return 0;
        }
    }
    for (;;) pause();
}
