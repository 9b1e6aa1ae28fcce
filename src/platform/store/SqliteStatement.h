#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace vellaro {

// A prepared statement with positional parameters (1-based), finalized when destroyed.
class SqliteStatement {
public:
    enum class Step { Row, Done, Error };

    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Clears bindings and rewinds, ready for another run.
    void reset();

    void bindNull(int index);
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindText(int index, const QString& value);

    Step step();
    // Steps to the end; false on error.
    bool run();

    bool isNull(int column) const;
    qint64 int64At(int column) const;
    double doubleAt(int column) const;
    QString textAt(int column) const;
    int columnCount() const;

    int errorCode() const;
    QString errorMessage() const;

private:
    friend class SqliteDatabase;
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}

    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

}  // namespace vellaro
