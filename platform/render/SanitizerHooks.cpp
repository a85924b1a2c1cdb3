// Leak checking next to the GL driver, in sanitizer builds only.
#if defined(__SANITIZE_ADDRESS__)
extern "C" {

// LeakSanitizer's scan of dynamic thread-local storage crashes ("Tracer caught signal 11")
// on the blocks that the Mesa driver stack leaves there, depending on memory layout. Heap,
// globals, stacks and registers are still scanned.
__attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return "use_tls=0:print_suppressions=0";
}

// What the driver stack and SDL keep for the whole process, reachable only through the
// thread-local storage that is no longer scanned.
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:ld-linux-x86-64.so\n"
           "leak:libSDL2\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libEGL\n"
           "leak:libGLX\n"
           "leak:libglapi\n"
           "leak:libGLdispatch\n"
           "leak:libgallium\n";
}

} // extern "C"
#endif
