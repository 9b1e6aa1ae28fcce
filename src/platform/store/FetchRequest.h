#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace vellaro {

// attribute = value; an empty value matches an empty attribute.
struct EqualityTerm {
    QString attribute;
    QVariant value;
};

struct SortDescriptor {
    QString key;
    bool ascending = true;
};

// Objects of one entity whose attributes equal every term (AND), in the order of the sort
// descriptors. Rows equal on every key follow the order they were stored in, reversed when
// the last key descends, so a newest-first sort on a creation stamp stays newest-first
// within one clock tick.
struct FetchRequest {
    QString entityName;
    QList<EqualityTerm> predicate;
    QList<SortDescriptor> sortDescriptors;

    explicit FetchRequest(QString entity) : entityName(std::move(entity)) {}
    FetchRequest& where(const QString& attribute, const QVariant& value) {
        predicate.append({attribute, value});
        return *this;
    }
    FetchRequest& sortedBy(const QString& key, bool ascending) {
        sortDescriptors.append({key, ascending});
        return *this;
    }
};

}  // namespace vellaro
