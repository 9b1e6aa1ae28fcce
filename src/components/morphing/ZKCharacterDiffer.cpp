/*
 * Matches each old character to the first unused equal character of the new text and labels every
 * index of the longer text as staying, sliding, replaced, deleted or newly added. The string
 * overload splits both texts into grapheme clusters and passes the lists to the list overload.
 * Both sides are brought to Unicode normalization form C before any comparison, so canonically
 * equivalent spellings match.
 */
#include "components/morphing/ZKCharacterDiffer.h"

#include "platform/text/Graphemes.h"

#include <algorithm>

namespace vellaro {

namespace {

// Each character is normalized once up front, so the nested matching loop compares plain strings.
QStringList normalized(const QStringList& characters) {
    QStringList out;
    out.reserve(characters.size());
    for (const QString& c : characters) {
        out.append(c.normalized(QString::NormalizationForm_C));
    }
    return out;
}

}  // namespace

// Plain equality is tried first; normalization runs only when that fails.
bool ZKCharacterDiffer::charactersEqual(const QString& a, const QString& b) {
    return a == b ||
           a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

ZKCharacterDiff ZKCharacterDiffer::diffCharacters(const QString& oldText,
                                                  const std::optional<QString>& newText) {
    std::optional<QStringList> newCharacters;
    if (newText.has_value()) {
        newCharacters = graphemes(*newText);
    }
    return diffCharacters(graphemes(oldText), newCharacters);
}

ZKCharacterDiff ZKCharacterDiffer::diffCharacters(const QStringList& oldCharacters,
                                                  const std::optional<QStringList>& newCharacters) {
    ZKCharacterDiff diff;
    const int oldLength = static_cast<int>(oldCharacters.size());
    // A missing new text means every old character is deleted and no index is skipped.
    if (!newCharacters.has_value()) {
        diff.results.assign(oldLength, ZKCharacterDiffResult::deleted());
        diff.skipDrawingResults.assign(oldLength, false);
        return diff;
    }
    const QStringList oldChars = normalized(oldCharacters);
    const QStringList newChars = normalized(*newCharacters);
    const int newLength = static_cast<int>(newChars.size());
    const int length = std::max(oldLength, newLength);
    // Indices past the old text's end keep add: a new character with no old one there.
    diff.results.assign(length, ZKCharacterDiffResult::add());
    diff.skipDrawingResults.assign(length, false);
    // New indices already claimed, so two equal old characters never slide to the same place.
    std::vector<int> used;

    for (int i = 0; i < oldLength; ++i) {
        bool found = false;
        for (int j = 0; j < newLength; ++j) {
            if (std::find(used.begin(), used.end(), j) != used.end() ||
                oldChars.at(i) != newChars.at(j)) {
                continue;
            }
            used.push_back(j);
            if (i == j) {
                diff.results[i] = ZKCharacterDiffResult::same();
            } else {
                diff.results[i] = i <= newLength - 1 ? ZKCharacterDiffResult::moveAndAdd(j - i)
                                                     : ZKCharacterDiffResult::move(j - i);
                diff.skipDrawingResults[j] = true;
            }
            found = true;
            break;
        }
        // Example, old "ab" and new "b": "a" finds nothing and, at index 0 with newLength - 1 = 0,
        // is deleted. "b" matches at 0 and, being past the new text's end, becomes move(-1) with
        // skipDrawingResults[0] set.
        if (!found) {
            diff.results[i] = i < newLength - 1 ? ZKCharacterDiffResult::replace()
                                                : ZKCharacterDiffResult::deleted();
        }
    }
    return diff;
}

}  // namespace vellaro
