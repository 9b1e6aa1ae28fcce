/*
 * Checks the character differ against a table of old and new texts, each with the expected
 * per-index results and skip-drawing flags. It also checks that results compare by both kind and
 * offset and describe themselves in words. On a mismatch the table test prints both result lists
 * through those descriptions.
 */
#include "components/morphing/ZKCharacterDiffer.h"

#include <gtest/gtest.h>

#include <optional>

namespace vellaro {
namespace {

using R = ZKCharacterDiffResult;

// results and flags hold one entry per index up to the longer text, counted in grapheme clusters,
// so "" -> "ab" gives two adds and "abc" -> "a" three entries; nullopt stands for no new text at
// all.
struct DiffCase {
    QString oldText;
    std::optional<QString> newText;
    std::vector<R> results;
    std::vector<bool> flags;
};

// Joins the descriptions with " | " so a failed case shows the whole list, not just the first
// differing entry.
std::string describe(const std::vector<R>& results) {
    QStringList parts;
    for (const R& r : results) {
        parts << r.debugDescription();
    }
    return parts.join(QStringLiteral(" | ")).toStdString();
}

TEST(ZKCharacterDifferTest, DiffTable) {
    const QString eAcute = QStringLiteral("e\u0301");  // e + combining acute
    const QString france = QStringLiteral("\U0001F1EB\U0001F1F7");
    // In every case here a flag is set exactly where a move lands: in "98.5" -> "100.1" the '.' at
    // index 2 moves by 1, so flag 3 is true.
    const std::vector<DiffCase> cases = {
        {"abc", QString("abd"), {R::same(), R::same(), R::deleted()}, {false, false, false}},
        {"98.5",
         QString("100.1"),
         {R::replace(), R::replace(), R::moveAndAdd(1), R::replace(), R::add()},
         {false, false, false, true, false}},
        {"ab", QString("ba"), {R::moveAndAdd(1), R::moveAndAdd(-1)}, {true, true}},
        {"abc", QString("a"), {R::same(), R::deleted(), R::deleted()}, {false, false, false}},
        {"a", QString("abc"), {R::same(), R::add(), R::add()}, {false, false, false}},
        {"aa", QString("a"), {R::same(), R::deleted()}, {false, false}},
        {"ab", std::nullopt, {R::deleted(), R::deleted()}, {false, false}},
        {"98.5",
         QString("98.6"),
         {R::same(), R::same(), R::same(), R::deleted()},
         {false, false, false, false}},
        // An unmatched old character at the new text's last index is a delete.
        {"ab", QString("c"), {R::deleted(), R::deleted()}, {false, false}},
        {"abc", QString("xbz"), {R::replace(), R::same(), R::deleted()}, {false, false, false}},
        // A slide past the end of a shorter new text is a plain move.
        {"xya", QString("a"), {R::deleted(), R::deleted(), R::move(-2)}, {true, false, false}},
        {"", QString("ab"), {R::add(), R::add()}, {false, false}},
        {"", QString(""), {}, {}},
        {"", std::nullopt, {}, {}},
        // Grapheme clusters count as one character; canonically equal ones are equal.
        {eAcute + "x", QString("\u00E9y"), {R::same(), R::deleted()}, {false, false}},
        {"\u00E9" + eAcute, eAcute + "\u00E9", {R::same(), R::same()}, {false, false}},
        {france + "1", "1" + france, {R::moveAndAdd(1), R::moveAndAdd(-1)}, {true, true}},
        {"a" + france, france, {R::deleted(), R::move(-1)}, {true, false}},
    };
    for (const DiffCase& c : cases) {
        const ZKCharacterDiff diff = ZKCharacterDiffer::diffCharacters(c.oldText, c.newText);
        const std::string label =
            (c.oldText + " -> " + c.newText.value_or(QStringLiteral("<none>"))).toStdString();
        EXPECT_EQ(diff.results, c.results)
            << label << ": got " << describe(diff.results) << ", want " << describe(c.results);
        EXPECT_EQ(diff.skipDrawingResults, c.flags) << label;
    }
}

TEST(ZKCharacterDifferTest, ResultsCompareAndDescribeThemselves) {
    EXPECT_EQ(R::move(2), R::move(2));
    EXPECT_NE(R::move(2), R::move(-2));
    // The same offset does not make a move equal a move-and-add: the kind counts too.
    EXPECT_NE(R::move(1), R::moveAndAdd(1));
    EXPECT_NE(R::deleted(), R::replace());
    EXPECT_EQ(R::move(-3).debugDescription(), QStringLiteral("The character is MOVED to -3."));
    EXPECT_EQ(R::moveAndAdd(1).debugDescription(),
              QStringLiteral("The character is MOVED to 1 and a new character is ADDED."));
    EXPECT_EQ(R::same().debugDescription(), QStringLiteral("The character is unchanged."));
    EXPECT_EQ(R::add().debugDescription(), QStringLiteral("A new character is ADDED."));
    EXPECT_EQ(R::deleted().debugDescription(), QStringLiteral("The character is DELETED."));
    EXPECT_EQ(R::replace().debugDescription(),
              QStringLiteral("The character is REPLACED with a new character."));
}

}  // namespace
}  // namespace vellaro
