#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QHash>

#include "db/Connection.h"

namespace contacts {

// The rows of the record card's entry list for its grid: the columns of the list, dates as "dd.mm.yyyy",
// and each row in the colours of its entry kind.
class KarteiModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(db::Rows rows, bool mitKontakt, bool mitObjekt);
    void setFarben(const QHash<QString, QColor>& farben);
    void setDbName(const QString& dbName) { dbName_ = dbName; }
    const db::Rows& rows() const { return rows_; }
    int breite(int column) const;   // in characters

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    struct Spalte {
        QString feld, titel;
        int breite;
    };
    db::Rows rows_;
    QList<Spalte> spalten_;
    QHash<QString, QColor> farben_;
    QString dbName_;
};

} // namespace contacts
