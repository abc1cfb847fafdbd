// heap_split: an LD_PRELOAD library that counts a program's heap by who asked for it, so a
// desktop run's figures can tell the game's own heap from the graphics driver's.
//
// Every malloc-family call and every C++ operator new is attributed to the shared object
// that holds the calling instruction (its return address), in four classes:
//   game       the executable and the game's own modules (libqb_*)
//   libraries  the libraries the game is built on (SDL2, Bullet, Recast/Detour, SQLite, ...)
//   driver     the GL driver and what only it uses (Mesa, LLVM, GLX/EGL, X11/xcb, libdrm, ...)
//   other      the C and C++ runtimes themselves (an allocation made inside libstdc++ or libc
//              on someone's behalf, e.g. strdup) and anything unrecognised
// Each block carries a 16-byte header with its size and class, so free knows what to
// subtract. At exit it prints the current and peak bytes of each class, and the peak of
// the total, to stderr (or appends to the file named by HEAP_SPLIT_OUT).
//
// Build: part of bench/ (libheap_split.so). Use: LD_PRELOAD=.../libheap_split.so quillbark ...
// It replaces malloc as glibc documents (malloc, free, calloc, realloc and the aligned
// forms, malloc_usable_size), calling glibc's own __libc_* underneath.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void __libc_free(void*);

enum { kGame, kLibraries, kDriver, kOther, kClasses };
static const char* const kClassNames[kClasses] = {"game", "libraries", "driver", "other"};

// --- Which object a code address belongs to ----------------------------------------------

typedef struct {
    uintptr_t start, end;
    int cls;
} Range;

#define kMaxRanges 4096
static Range ranges[kMaxRanges];
static atomic_int rangeCount;
static atomic_flag scanLock = ATOMIC_FLAG_INIT;

static int Contains(const char* s, const char* part) {
    return strstr(s, part) != NULL;
}

static int ClassOfObject(const char* name) {
    if (!name || !*name || Contains(name, "libqb_"))
        return kGame; // the main executable has an empty name
    static const char* const libraries[] = {
        "libSDL2",    "libBullet", "libLinearMath", "libRecast", "libDetour",
        "libsqlite3", "libstb",    "libimgui",      "libCLI11",  "libudev",
        "libasound",  "libpulse",  "libsamplerate"};
    for (size_t i = 0; i < sizeof libraries / sizeof *libraries; ++i)
        if (Contains(name, libraries[i]))
            return kLibraries;
    static const char* const driver[] = {
        "dri",    "gallium",    "libLLVM",   "libGL",        "libEGL",   "libgbm", "libglapi",
        "libdrm", "libX",       "libxcb",    "libxshmfence", "libexpat", "libz.",  "libzstd",
        "libelf", "libwayland", "libvulkan", "libsensors",   "libedit",  "libffi", "libtinfo",
        "libbsd", "libmd.",     "libxml2",   "liblzma"};
    for (size_t i = 0; i < sizeof driver / sizeof *driver; ++i)
        if (Contains(name, driver[i]))
            return kDriver;
    return kOther;
}

static int AddRanges(struct dl_phdr_info* info, size_t size, void* data) {
    (void)size;
    (void)data;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)* ph = &info->dlpi_phdr[i];
        if (ph->p_type != PT_LOAD || !(ph->p_flags & PF_X))
            continue;
        const uintptr_t start = info->dlpi_addr + ph->p_vaddr, end = start + ph->p_memsz;
        const int n = atomic_load(&rangeCount);
        int known = 0;
        for (int k = 0; k < n && !known; ++k)
            known = ranges[k].start == start && ranges[k].end == end;
        if (!known && n < kMaxRanges) {
            ranges[n] = (Range){start, end, ClassOfObject(info->dlpi_name)};
            atomic_store(&rangeCount, n + 1);
        }
    }
    return 0;
}

static _Thread_local int scanning;

static int Find(uintptr_t pc) {
    const int n = atomic_load(&rangeCount);
    for (int k = 0; k < n; ++k)
        if (pc >= ranges[k].start && pc < ranges[k].end)
            return ranges[k].cls;
    return -1;
}

static int ClassOf(const void* caller) {
    const uintptr_t pc = (uintptr_t)caller;
    int cls = Find(pc);
    if (cls >= 0 || scanning)
        return cls >= 0 ? cls : kOther;
    // A library loaded since the last look (the driver is opened at run time): look again.
    scanning = 1;
    while (atomic_flag_test_and_set(&scanLock))
        ;
    dl_iterate_phdr(AddRanges, NULL);
    atomic_flag_clear(&scanLock);
    scanning = 0;
    cls = Find(pc);
    return cls >= 0 ? cls : kOther;
}

// --- Counting ------------------------------------------------------------------------------

static atomic_llong current[kClasses], peak[kClasses];
static atomic_llong total, totalPeak;
static atomic_llong atTotalPeak[kClasses];
static atomic_flag peakLock = ATOMIC_FLAG_INIT;

static void Raise(atomic_llong* value, long long v) {
    long long old = atomic_load(value);
    while (v > old && !atomic_compare_exchange_weak(value, &old, v))
        ;
}

static void Count(int cls, long long bytes) {
    const long long now = atomic_fetch_add(&current[cls], bytes) + bytes;
    const long long all = atomic_fetch_add(&total, bytes) + bytes;
    if (bytes <= 0)
        return;
    Raise(&peak[cls], now);
    if (all > atomic_load(&totalPeak)) {
        // The split at the moment of the total's peak (approximate under threads).
        while (atomic_flag_test_and_set(&peakLock))
            ;
        if (all > atomic_load(&totalPeak)) {
            atomic_store(&totalPeak, all);
            for (int c = 0; c < kClasses; ++c)
                atomic_store(&atTotalPeak[c], atomic_load(&current[c]));
        }
        atomic_flag_clear(&peakLock);
    }
}

// --- Blocks --------------------------------------------------------------------------------

#define kMagic 0x51424850u // "QBHP"

typedef struct {
    uint32_t magic;
    uint16_t cls;
    uint16_t offset; // from the start of glibc's block to the user pointer
    uint64_t size;
} Header;

_Static_assert(sizeof(Header) == 16, "the header keeps 16-byte alignment");

static void* Allocate(size_t size, size_t align, const void* caller) {
    if (align < 16)
        align = 16;
    if (size > SIZE_MAX - align - sizeof(Header)) {
        errno = ENOMEM;
        return NULL;
    }
    char* raw = __libc_malloc(size + align + sizeof(Header));
    if (!raw) {
        errno = ENOMEM;
        return NULL;
    }
    uintptr_t user = ((uintptr_t)raw + sizeof(Header) + align - 1) & ~(uintptr_t)(align - 1);
    Header* h = (Header*)user - 1;
    h->magic = kMagic;
    h->cls = (uint16_t)ClassOf(caller);
    h->offset = (uint16_t)(user - (uintptr_t)raw);
    h->size = size;
    Count(h->cls, (long long)size);
    return (void*)user;
}

static Header* HeaderOf(void* p) {
    Header* h = (Header*)p - 1;
    return h->magic == kMagic ? h : NULL;
}

void free(void* p) {
    if (!p)
        return;
    Header* h = HeaderOf(p);
    if (!h) {
        __libc_free(p); // not ours (cannot happen once preloaded; kept for safety)
        return;
    }
    Count(h->cls, -(long long)h->size);
    h->magic = 0;
    __libc_free((char*)p - h->offset);
}

void* malloc(size_t size) {
    return Allocate(size, 16, __builtin_return_address(0));
}

void* calloc(size_t n, size_t size) {
    if (size && n > SIZE_MAX / size) {
        errno = ENOMEM;
        return NULL;
    }
    void* p = Allocate(n * size, 16, __builtin_return_address(0));
    if (p)
        memset(p, 0, n * size);
    return p;
}

void* realloc(void* p, size_t size) {
    if (!p)
        return Allocate(size, 16, __builtin_return_address(0));
    if (size == 0) {
        free(p);
        return NULL;
    }
    Header* h = HeaderOf(p);
    const size_t old = h ? h->size : 0;
    void* q = Allocate(size, 16, __builtin_return_address(0));
    if (!q)
        return NULL;
    memcpy(q, p, old < size ? old : size);
    free(p);
    return q;
}

void* reallocarray(void* p, size_t n, size_t size) {
    if (size && n > SIZE_MAX / size) {
        errno = ENOMEM;
        return NULL;
    }
    return realloc(p, n * size);
}

void* memalign(size_t align, size_t size) {
    return Allocate(size, align, __builtin_return_address(0));
}

void* aligned_alloc(size_t align, size_t size) {
    return Allocate(size, align, __builtin_return_address(0));
}

int posix_memalign(void** out, size_t align, size_t size) {
    if (align < sizeof(void*) || (align & (align - 1)))
        return EINVAL;
    void* p = Allocate(size, align, __builtin_return_address(0));
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(size_t size) {
    return Allocate(size, (size_t)sysconf(_SC_PAGESIZE), __builtin_return_address(0));
}

void* pvalloc(size_t size) {
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    return Allocate((size + page - 1) & ~(page - 1), page, __builtin_return_address(0));
}

size_t malloc_usable_size(void* p) {
    Header* h = p ? HeaderOf(p) : NULL;
    return h ? h->size : 0;
}

// C++ operator new, so that a C++ allocation counts for its caller, not for libstdc++.
// (operator delete in libstdc++ calls free.) Out of memory ends the program: this is a
// measuring tool, and it cannot throw std::bad_alloc from C.
static void* NewOrDie(size_t size, size_t align, const void* caller) {
    void* p = Allocate(size ? size : 1, align, caller);
    if (!p) {
        static const char msg[] = "heap_split: out of memory in operator new\n";
        (void)!write(2, msg, sizeof msg - 1);
        abort();
    }
    return p;
}

void* _Znwm(size_t size) {
    return NewOrDie(size, 16, __builtin_return_address(0));
}
void* _Znam(size_t size) {
    return NewOrDie(size, 16, __builtin_return_address(0));
}
void* _ZnwmRKSt9nothrow_t(size_t size, const void* nt) {
    (void)nt;
    return Allocate(size ? size : 1, 16, __builtin_return_address(0));
}
void* _ZnamRKSt9nothrow_t(size_t size, const void* nt) {
    (void)nt;
    return Allocate(size ? size : 1, 16, __builtin_return_address(0));
}
void* _ZnwmSt11align_val_t(size_t size, size_t align) {
    return NewOrDie(size, align, __builtin_return_address(0));
}
void* _ZnamSt11align_val_t(size_t size, size_t align) {
    return NewOrDie(size, align, __builtin_return_address(0));
}

// --- The report ----------------------------------------------------------------------------

static double Mb(long long bytes) {
    return (double)bytes / (1024.0 * 1024.0);
}

__attribute__((destructor)) static void Report(void) {
    char line[1024];
    int n = snprintf(line, sizeof line, "heap_split: peak of the total %.1f MB (", Mb(totalPeak));
    for (int c = 0; c < kClasses; ++c)
        n += snprintf(line + n, sizeof line - (size_t)n, "%s%s %.1f", c ? ", " : "", kClassNames[c],
                      Mb(atTotalPeak[c]));
    n += snprintf(line + n, sizeof line - (size_t)n, " MB at that moment)\nheap_split: peaks:");
    for (int c = 0; c < kClasses; ++c)
        n += snprintf(line + n, sizeof line - (size_t)n, " %s %.1f MB%s", kClassNames[c],
                      Mb(peak[c]), c + 1 < kClasses ? "," : "\n");
    n += snprintf(line + n, sizeof line - (size_t)n, "heap_split: in use at exit:");
    for (int c = 0; c < kClasses; ++c)
        n += snprintf(line + n, sizeof line - (size_t)n, " %s %.1f MB%s", kClassNames[c],
                      Mb(current[c]), c + 1 < kClasses ? "," : "\n");
    const char* path = getenv("HEAP_SPLIT_OUT");
    int fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND, 0644) : 2;
    if (fd < 0)
        fd = 2;
    (void)!write(fd, line, (size_t)n);
    if (fd != 2)
        close(fd);
}
