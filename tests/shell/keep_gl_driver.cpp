#include "tests/viewlib/keep_gl_driver.cpp"
