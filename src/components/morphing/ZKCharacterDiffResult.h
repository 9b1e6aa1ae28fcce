#pragma once

#include <QString>

#include <vector>

namespace vellaro {

// What happens to the character at one index when a text changes into another.
struct ZKCharacterDiffResult {
    enum class Kind {
        move,        // old character slides to index + offset; nothing new drawn here
        moveAndAdd,  // old character slides to index + offset; a new one is drawn here
        same,        // old character stays
        add,         // no old character; a new one arrives
        deleted,     // old character goes; a new one arrives when the new text reaches here
        replace,     // old character goes; a new one arrives
    };

    Kind kind = Kind::add;
    int offset = 0;  // move and moveAndAdd only

    static ZKCharacterDiffResult move(int offset) { return {Kind::move, offset}; }
    static ZKCharacterDiffResult moveAndAdd(int offset) { return {Kind::moveAndAdd, offset}; }
    static ZKCharacterDiffResult same() { return {Kind::same, 0}; }
    static ZKCharacterDiffResult add() { return {Kind::add, 0}; }
    static ZKCharacterDiffResult deleted() { return {Kind::deleted, 0}; }
    static ZKCharacterDiffResult replace() { return {Kind::replace, 0}; }

    bool slides() const { return kind == Kind::move || kind == Kind::moveAndAdd; }
    // Whether a new character is drawn at this index.
    bool addsNewCharacter() const { return kind != Kind::same && kind != Kind::move; }

    QString debugDescription() const;

    bool operator==(const ZKCharacterDiffResult& other) const {
        return kind == other.kind && (!slides() || offset == other.offset);
    }
};

// The diff of two texts: one result per index of the longer text, and per index of the new
// text whether an old character that slides there already draws it.
struct ZKCharacterDiff {
    std::vector<ZKCharacterDiffResult> results;
    std::vector<bool> skipDrawingResults;
};

}  // namespace vellaro
