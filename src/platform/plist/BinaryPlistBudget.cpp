#include "platform/plist/BinaryPlistBudget.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace vellaro {

namespace {

constexpr qsizetype kHeaderBytes = 8;
constexpr qsizetype kTrailerBytes = 32;
constexpr quint8 kTypeArray = 0xA;
constexpr quint8 kTypeSet = 0xC;
constexpr quint8 kTypeDict = 0xD;
constexpr quint8 kTypeInt = 0x1;

// Big-endian unsigned integer of 1 to 8 bytes.
quint64 readUnsigned(const uchar* p, int size) {
    quint64 v = 0;
    for (int i = 0; i < size; ++i) {
        v = (v << 8) | p[i];
    }
    return v;
}

class ObjectTable {
public:
    explicit ObjectTable(const QByteArray& bytes)
        : data_(reinterpret_cast<const uchar*>(bytes.constData())), size_(quint64(bytes.size())) {}

    bool readTrailer() {
        if (size_ < quint64(kHeaderBytes + kTrailerBytes)) {
            return false;
        }
        const uchar* t = data_ + size_ - kTrailerBytes;
        offsetSize_ = t[6];
        refSize_ = t[7];
        objectCount_ = readUnsigned(t + 8, 8);
        root_ = readUnsigned(t + 16, 8);
        tableOffset_ = readUnsigned(t + 24, 8);
        const quint64 tableEnd = size_ - kTrailerBytes;
        return offsetSize_ >= 1 && offsetSize_ <= 8 && refSize_ >= 1 && refSize_ <= 8 &&
               objectCount_ > 0 && root_ < objectCount_ && tableOffset_ >= quint64(kHeaderBytes) &&
               tableOffset_ < tableEnd && objectCount_ <= (tableEnd - tableOffset_) / offsetSize_;
    }

    quint64 objectCount() const { return objectCount_; }
    quint64 root() const { return root_; }

    // The references an object holds (keys and values of a dictionary); none when malformed.
    std::optional<std::vector<quint64>> references(quint64 object) const {
        const quint64 offset =
            readUnsigned(data_ + tableOffset_ + object * offsetSize_, offsetSize_);
        if (offset < quint64(kHeaderBytes) || offset >= tableOffset_) {
            return std::nullopt;
        }
        const uchar marker = data_[offset];
        const quint8 type = marker >> 4;
        if (type != kTypeArray && type != kTypeSet && type != kTypeDict) {
            return std::vector<quint64>{};
        }
        quint64 count = marker & 0xF;
        quint64 at = offset + 1;
        if (count == 0xF) {
            if (at >= tableOffset_ || (data_[at] >> 4) != kTypeInt) {
                return std::nullopt;
            }
            const int width = 1 << (data_[at] & 0x3);
            if (at + 1 + width > tableOffset_) {
                return std::nullopt;
            }
            count = readUnsigned(data_ + at + 1, width);
            at += 1 + width;
        }
        const quint64 refs = type == kTypeDict ? count * 2 : count;
        if (count > tableOffset_ || refs > (tableOffset_ - at) / refSize_) {
            return std::nullopt;
        }
        std::vector<quint64> out;
        out.reserve(refs);
        for (quint64 i = 0; i < refs; ++i) {
            const quint64 ref = readUnsigned(data_ + at + i * refSize_, refSize_);
            if (ref >= objectCount_) {
                return std::nullopt;
            }
            out.push_back(ref);
        }
        return out;
    }

private:
    const uchar* data_;
    quint64 size_;
    int offsetSize_ = 0;
    int refSize_ = 0;
    quint64 objectCount_ = 0;
    quint64 root_ = 0;
    quint64 tableOffset_ = 0;
};

}  // namespace

bool BinaryPlistBudget::isBinary(const QByteArray& bytes) {
    return bytes.startsWith("bplist");
}

bool BinaryPlistBudget::fits(const QByteArray& bytes, const Limits& limits) {
    if (!isBinary(bytes)) {
        return false;
    }
    ObjectTable table(bytes);
    if (!table.readTrailer()) {
        return false;
    }
    // Post-order walk from the root; each object is expanded once and its size remembered.
    enum class Mark : quint8 { unseen, open, done };
    const quint64 n = table.objectCount();
    std::vector<Mark> marks(n, Mark::unseen);
    std::vector<quint64> nodes(n, 0);
    std::vector<int> depths(n, 0);
    struct Frame {
        quint64 object;
        std::vector<quint64> children;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    const auto open = [&](quint64 object) {
        std::optional<std::vector<quint64>> children = table.references(object);
        if (!children) {
            return false;
        }
        marks[object] = Mark::open;
        stack.push_back(Frame{object, std::move(*children)});
        return static_cast<int>(stack.size()) <= limits.maxDepth + 1;
    };
    if (!open(table.root())) {
        return false;
    }
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.children.size()) {
            const quint64 child = top.children[top.next++];
            if (marks[child] == Mark::open) {
                return false;  // A container inside itself.
            }
            if (marks[child] == Mark::unseen && !open(child)) {
                return false;
            }
            continue;
        }
        quint64 total = 1;
        int depth = 0;
        for (quint64 child : top.children) {
            total += nodes[child];
            depth = std::max(depth, depths[child] + 1);
            if (total > limits.maxNodes) {
                return false;
            }
        }
        if (depth > limits.maxDepth) {
            return false;
        }
        nodes[top.object] = total;
        depths[top.object] = depth;
        marks[top.object] = Mark::done;
        stack.pop_back();
    }
    return true;
}

}  // namespace vellaro
