// NavCache: the file format of saved bakes and its checks.
#include "engine/navigation/NavCache.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace qb::nav {

namespace {

constexpr char kMagic[8] = {'Q', 'B', 'N', 'A', 'V', 'M', 'S', 'H'};
// ReadCacheFile reports any other number as Stale. Changing Header or the packing without changing
// this number would make old files be read under the new layout.
constexpr uint32_t kFormat = 1;
// A bake of a very large world is a few megabytes; refuse anything claiming far more.
constexpr uint64_t kMaxPayload = 256ull << 20;

// Copied to and from disk as raw memory, so field order, widths and the machine's byte order are
// all part of the file format.
struct Header {
    char magic[8];
    uint32_t format;
    uint32_t reserved;
    uint64_t fingerprint;
    uint64_t payloadSize; ///< unpacked
    uint64_t checksum;    ///< FNV-1a of the unpacked payload
};

// The xor comes before the multiply, and bytes are taken in order, so swapped bytes normally
// change the result too. An empty payload gives the start value.
uint64_t Checksum(const std::vector<uint8_t>& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

} // namespace

// Control byte c < 128: c + 1 literal bytes follow. c >= 128: the next byte repeats
// c - 125 times (3 to 130).
std::vector<uint8_t> Pack(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out;
    out.reserve(in.size() / 4 + 16);
    size_t i = 0;
    while (i < in.size()) {
        size_t run = 1;
        // A run stops at 130 because its control byte is run + 125, and 255 is the most a byte
        // holds. 200 equal bytes become 255 for the first 130, then 195 for the other 70.
        while (i + run < in.size() && in[i + run] == in[i] && run < 130)
            ++run;
        if (run >= 3) {
            out.push_back(uint8_t(run + 125));
            out.push_back(in[i]);
            i += run;
            continue;
        }
        size_t start = i, n = 0;
        while (i < in.size() && n < 128) {
            // Ends the literals where a run of three starts, so the outer loop can pack it. This
            // can't fire on the first pass, since run was below 3 there; n is therefore at least 1
            // and n - 1 below can't wrap. Example: 5 5 7 7 7 7 packs to 1 5 5 129 7.
            if (i + 2 < in.size() && in[i] == in[i + 1] && in[i] == in[i + 2])
                break;
            ++i;
            ++n;
        }
        out.push_back(uint8_t(n - 1));
        out.insert(out.end(), in.begin() + long(start), in.begin() + long(start + n));
    }
    return out;
}

// Both size checks come before the insert, so output never grows past maxSize. On false, `out`
// keeps whatever was unpacked up to that point.
bool Unpack(const std::vector<uint8_t>& in, size_t maxSize, std::vector<uint8_t>& out) {
    out.clear();
    size_t i = 0;
    while (i < in.size()) {
        uint8_t c = in[i++];
        if (c < 128) {
            size_t n = size_t(c) + 1;
            if (in.size() - i < n || out.size() + n > maxSize)
                return false;
            out.insert(out.end(), in.begin() + long(i), in.begin() + long(i + n));
            i += n;
        } else {
            size_t n = size_t(c) - 125;
            if (i >= in.size() || out.size() + n > maxSize)
                return false;
            out.insert(out.end(), n, in[i++]);
        }
    }
    return true;
}

// Different keys can share a file: "a b" and "a_b" both give "a_b.navmesh", as do keys that differ
// only after 100 characters. The fingerprint in the header then decides whether the content fits.
std::string CacheFileName(std::string_view key) {
    std::string name(key.substr(0, 100));
    for (char& c : name) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
        if (!keep)
            c = '_';
    }
    if (name.empty())
        name.push_back('_');
    // Added after the loop, which would have turned the dot into '_'.
    name.append(".navmesh");
    return name;
}

// Checks run from cheap to costly, and the header is judged before anything is unpacked. `why` is
// left untouched on Hit and Missing. `payload` may already be filled when Damaged is returned, so
// use it only on Hit.
CacheRead ReadCacheFile(const std::string& path, uint64_t fingerprint,
                        std::vector<uint8_t>& payload, std::string& why) {
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return CacheRead::Missing;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                               std::istreambuf_iterator<char>());
    Header h{};
    if (bytes.size() < sizeof h) {
        why = "shorter than a header";
        return CacheRead::Damaged;
    }
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        why = "not a navigation cache file";
        return CacheRead::Damaged;
    }
    if (h.format != kFormat) {
        why = "format " + std::to_string(h.format);
        return CacheRead::Stale;
    }
    if (h.fingerprint != fingerprint) {
        why = "made from other geometry or settings";
        return CacheRead::Stale;
    }
    // This size becomes Unpack's limit below, so it has to be bounded first.
    if (h.payloadSize > kMaxPayload) {
        why = "claims an impossible size";
        return CacheRead::Damaged;
    }
    std::vector<uint8_t> packed(bytes.begin() + long(sizeof h), bytes.end());
    // Unpack refuses only output that is too long; the size comparison catches a stream that ends
    // early on a whole block.
    if (!Unpack(packed, size_t(h.payloadSize), payload) || payload.size() != h.payloadSize) {
        why = "truncated or malformed";
        return CacheRead::Damaged;
    }
    if (Checksum(payload) != h.checksum) {
        why = "its checksum does not match (changed or damaged)";
        return CacheRead::Damaged;
    }
    return CacheRead::Hit;
}

bool WriteCacheFile(const std::string& path, uint64_t fingerprint,
                    const std::vector<uint8_t>& payload, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // A bare file name has no parent, so there is no folder to create and ec stays clear.
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.fingerprint = fingerprint;
    h.payloadSize = payload.size();
    h.checksum = Checksum(payload);
    std::vector<uint8_t> packed = Pack(payload);
    // The temporary file sits beside the target, so the rename stays within one folder, and the
    // process id keeps two processes from writing the same one.
    std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(&h), sizeof h);
        f.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
        // Stream errors stick, so this one test also covers a failed open or write above.
        if (!f.flush()) {
            error = "cannot write " + tmp;
            f.close();
            fs::remove(tmp, ec);
            return false;
        }
    }
    // The block above has closed the stream by now, so the complete file replaces the old one in
    // one step.
    fs::rename(tmp, target, ec);
    if (ec) {
        // Taken before the remove, which overwrites ec.
        error = ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace qb::nav
