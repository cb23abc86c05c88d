#pragma once

#include "engine/Object.h"

#include <string>

namespace engine {

// A data asset loaded from a file under data/ (the tuning record, for instance). Assets live as long as
// the asset database that loaded them and never change while the game runs.
class Asset : public Object {
public:
    std::string PrintName() const override { return path_ + " (Asset)"; }
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

private:
    std::string path_;
};

} // namespace engine
