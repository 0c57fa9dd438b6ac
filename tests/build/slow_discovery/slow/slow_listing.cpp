// Lists its one test only after a pause longer than CMake's default discovery timeout (5 s).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) {
            std::this_thread::sleep_for(std::chrono::seconds(7));
            std::printf("Slow.\n  Listing\n");
        }
    }
    return 0;
}
