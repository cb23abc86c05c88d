#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine::test {

// Number of transactions in a store's write-ahead log: frames that end a commit carry the database size,
// and frames of the current log carry its salts.
inline int WalCommits(const std::string& storePath) {
    std::ifstream in(storePath + "-wal", std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    auto word = [&](std::size_t at) {
        return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 |
               std::uint32_t(b[at + 3]);
    };
    if (b.size() < 32) return 0;
    const std::size_t frame = 24 + word(8);
    int commits = 0;
    for (std::size_t at = 32; at + frame <= b.size(); at += frame) {
        if (word(at + 8) != word(16) || word(at + 12) != word(20)) break;
        if (word(at + 4) != 0) ++commits;
    }
    return commits;
}

} // namespace engine::test
