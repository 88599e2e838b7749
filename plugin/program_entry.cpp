// Started as a program (./kestro.lvp), the module file does nothing and
// ends at once with status 0, as a module file's program entry point does.
// The dynamic loader named below prepares the file like any program and
// jumps to kestroProgramEntry (the link names it as the entry point), which
// ends the process through the kernel directly: the module calls nothing of
// the system outside its host's tables.
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))

#if defined(__x86_64__)
extern "C" __attribute__((section(".interp"), used)) const char kestroProgramInterpreter[] =
    "/lib64/ld-linux-x86-64.so.2";
#else
extern "C" __attribute__((section(".interp"), used)) const char kestroProgramInterpreter[] =
    "/lib/ld-linux-aarch64.so.1";
#endif

extern "C" [[noreturn]] void kestroProgramEntry() {
#if defined(__x86_64__)
    // exit_group(0)
    asm volatile("mov $231, %%eax\n\txor %%edi, %%edi\n\tsyscall" ::: "rax", "rdi", "memory");
#else
    asm volatile("mov x8, #94\n\tmov x0, #0\n\tsvc #0" ::: "x0", "x8", "memory");
#endif
    __builtin_unreachable();
}

#endif
