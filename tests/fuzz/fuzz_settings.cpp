// Fuzzes the stored-settings file: the input is written as the profile (and, after a line
// "--wal--", its write-ahead log), opened, read, written to and closed again.
#include "FuzzSupport.h"
#include "engine/core/Settings.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/qb-fuzz-settings-XXXXXX";
        return std::string(mkdtemp(tmpl));
    }();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/settings.db";
    const std::string text = qb::fuzz::Text(data, size);
    const std::string mark = "\n--wal--\n";
    const size_t split = text.find(mark);
    std::ofstream(file, std::ios::binary) << text.substr(0, split);
    if (split != std::string::npos)
        std::ofstream(file + "-wal", std::ios::binary) << text.substr(split + mark.size());
    auto engine = qb::fuzz::QuietEngine();
    {
        qb::SettingsStore store(file);
        store.GetInt("GameCoins", 200);
        store.GetFloat("MusicValue", 1);
        store.GetString("StrengthTime", "0");
        store.SetInt("GameCoins", 7);
        store.DeleteKey("PlayerLevel");
        store.Checkpoint();
        store.Flush();
    }
    qb::SettingsStore again(file);
    again.GetInt("GameCoins", 0);
    return 0;
}
