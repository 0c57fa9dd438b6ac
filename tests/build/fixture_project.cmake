# What a test-folder fixture project needs to call the project's vx_test: its functions, CTest, and
# stand-ins for the libraries vx_test links (the fixtures' programs have their own main and no
# GoogleTest). Included by the fixtures' CMakeLists.txt, which pass VX_SOURCE, the checkout.
include(GoogleTest)
include(${VX_SOURCE}/cmake/VxLibrary.cmake)
enable_testing()
add_library(vx_testsupport INTERFACE)
add_library(GTest::gtest INTERFACE IMPORTED)
add_library(GTest::gmock INTERFACE IMPORTED)
