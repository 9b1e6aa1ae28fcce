#include "platform/store/SqliteStatement.h"

#include <sqlite3.h>

namespace vellaro {

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

void SqliteStatement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void SqliteStatement::bindNull(int index) {
    sqlite3_bind_null(stmt_, index);
}

void SqliteStatement::bindInt64(int index, qint64 value) {
    sqlite3_bind_int64(stmt_, index, value);
}

void SqliteStatement::bindDouble(int index, double value) {
    sqlite3_bind_double(stmt_, index, value);
}

void SqliteStatement::bindText(int index, const QString& value) {
    const QByteArray bytes = value.toUtf8();
    sqlite3_bind_text64(stmt_, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                        SQLITE_TRANSIENT, SQLITE_UTF8);
}

SqliteStatement::Step SqliteStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return Step::Row;
    }
    if (rc == SQLITE_DONE) {
        return Step::Done;
    }
    return Step::Error;
}

bool SqliteStatement::run() {
    for (;;) {
        switch (step()) {
            case Step::Row:
                continue;
            case Step::Done:
                return true;
            case Step::Error:
                return false;
        }
    }
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

qint64 SqliteStatement::int64At(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double SqliteStatement::doubleAt(int column) const {
    return sqlite3_column_double(stmt_, column);
}

QString SqliteStatement::textAt(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return text != nullptr ? QString::fromUtf8(text, size) : QString();
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

int SqliteStatement::errorCode() const {
    return sqlite3_extended_errcode(db_);
}

QString SqliteStatement::errorMessage() const {
    return QString::fromUtf8(sqlite3_errmsg(db_));
}

}  // namespace vellaro
