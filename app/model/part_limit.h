#pragma once
// The most parts a model holds, and the one message that refuses what would
// make more: the part commands, the free-hand tool's new parts and copies, OBJ
// import and append, and the part libraries all keep to it.
namespace partlimit {

constexpr int kMaxParts = 50;
constexpr const char* kTooManyParts = "不能生成多于50个模型！";

} // namespace partlimit
