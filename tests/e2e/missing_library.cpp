// The library the module of missing_library_window_module.cpp needs: built
// for the link only, and found by no one at run time.
int missing_library_answer() {
  return 0;
}
