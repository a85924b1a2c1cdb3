/*
 * Turns clips into one binary bank and back, with a key that ties the bank to the bytes of its
 * source file. Writing builds the whole bank in memory before touching the disk; reading loads the
 * whole file and walks it with a bounds-checked cursor. Both sides must handle the same fields
 * with the same widths in the same order, since the bank does not describe its own layout.
 */
#include "platform/audio/ClipBank.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace tf {

namespace {

// Has no terminating zero, so sizeof is exactly the 8 bytes written and compared.
constexpr char kMagic[8] = {'T', 'F', 'C', 'L', 'I', 'P', 'S', '1'};
// Far beyond any shipped clip: a larger count or length means a damaged file.
constexpr uint32_t kMaxClips = 100'000, kMaxName = 4096, kMaxSamples = 1u << 28;

// Callers name T explicitly because it fixes the field's width in the bank; T must be trivially
// copyable.
template <class T> void put(std::string& out, T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
}

/// Reads values off a byte buffer, failing (and staying failed) at its end.
struct Reader {
    const std::string& data;
    size_t at = 0;
    bool ok = true;
    // After a failure this returns zero, so a caller can read several fields and test ok once.
    template <class T> T get() {
        T v{};
        // at never passes the end of the data, so the subtraction cannot wrap.
        if (!ok || data.size() - at < sizeof(T)) {
            ok = false;
            return v;
        }
        std::memcpy(&v, data.data() + at, sizeof(T));
        at += sizeof(T);
        return v;
    }
    bool bytes(void* to, size_t n) {
        if (!ok || data.size() - at < n) return ok = false;
        std::memcpy(to, data.data() + at, n);
        at += n;
        return true;
    }
};

bool readWhole(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

// Works on the raw bytes, so even an edit to a comment in the clip file, with no change to the
// sounds, counts as another version.
std::optional<uint64_t> clipSourceKey(const std::filesystem::path& clipFile) {
    std::string bytes;
    if (!readWhole(clipFile, bytes)) return std::nullopt;
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

bool writeClipBank(const std::filesystem::path& bank, uint64_t key, const std::vector<AudioClip>& clips,
                   std::string& error) {
    std::string out(kMagic, sizeof kMagic);
    put<uint64_t>(out, key);
    put<uint32_t>(out, uint32_t(clips.size()));
    // A clip named "hit" with 100 samples takes 4 + 3 + 4 + 1 + 4 + 200 = 216 bytes, after a bank
    // header of 20.
    for (const AudioClip& c : clips) {
        put<uint32_t>(out, uint32_t(c.name.size()));
        out += c.name;
        put<int32_t>(out, c.sampleRate);
        put<uint8_t>(out, c.loopHint ? 1 : 0);
        put<uint32_t>(out, uint32_t(c.samples.size()));
        out.append(reinterpret_cast<const char*>(c.samples.data()), c.samples.size() * sizeof(int16_t));
    }
    // Sits beside the bank, so the rename stays within one folder.
    const std::filesystem::path temp = bank.string() + ".partial";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(out.data(), std::streamsize(out.size()));
        // Buffered data may reach the disk only here, so an earlier write error can first show
        // now.
        if (!f.flush()) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    // The stream's block has ended and closed the file, which matters on systems that refuse to
    // rename an open one.
    std::filesystem::rename(temp, bank, ec);
    if (ec) {
        error = "cannot move " + temp.string() + " to " + bank.string() + ": " + ec.message();
        return false;
    }
    return true;
}

ClipBankRead readClipBank(const std::filesystem::path& bank, uint64_t key) {
    ClipBankRead r;
    std::string data;
    if (!readWhole(bank, data)) {
        r.error = "cannot read " + bank.string();
        return r;
    }
    Reader in{data};
    char magic[sizeof kMagic];
    if (!in.bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
        r.error = bank.string() + " is not a clip bank";
        return r;
    }
    // Tested before any clip is decoded, so a stale bank costs no sample copies.
    if (in.get<uint64_t>() != key) {
        r.stale = true;
        return r;
    }
    const uint32_t count = in.get<uint32_t>();
    if (count > kMaxClips) in.ok = false;
    for (uint32_t i = 0; in.ok && i < count; ++i) {
        AudioClip c;
        const uint32_t nameLength = in.get<uint32_t>();
        if (nameLength > kMaxName) break;
        c.name.resize(nameLength);
        in.bytes(c.name.data(), nameLength);
        c.sampleRate = in.get<int32_t>();
        c.loopHint = in.get<uint8_t>() != 0;
        const uint32_t samples = in.get<uint32_t>();
        if (samples > kMaxSamples || c.sampleRate <= 0) break;
        c.samples.resize(samples);
        in.bytes(c.samples.data(), samples * sizeof(int16_t));
        if (in.ok) r.clips.push_back(std::move(c));
    }
    // A break on an impossible size leaves ok true and shows up as a short clip count; the last
    // test rejects bytes left over after the final clip. The result is all or nothing.
    if (!in.ok || r.clips.size() != count || in.at != data.size()) {
        r.clips.clear();
        r.error = bank.string() + " is damaged (cut short or with impossible sizes)";
    }
    return r;
}

} // namespace tf
