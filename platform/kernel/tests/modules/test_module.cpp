// A loadable module with two exports, for the loader tests.
extern "C" int module_answer() { return 42; }
extern "C" int module_twice(int value) { return 2 * value; }
