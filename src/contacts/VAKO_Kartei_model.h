#pragma once
#include <QColor>
#include <QHash>

#include "contacts/VAKO_Kartei.h"
#include "core/Grid.h"
#include "db/Connection.h"

namespace contacts {

// The ticket overview as the grid reads it: ticketUebersicht's list.
core::GridQuery ticketAbfrage(core::TDataModule01& dm, int lfdNr001, int ticket, bool nurOffene);
// Its columns: date, ticket, text; entries done show in green.
QList<core::GridColumn> ticketSpalten();
core::GridStyle ticketStil(const db::Row& r);

// A pick list as the popup reads it: KarteiPicklisten's list, with only the rows whose `suchSpalte`
// contains the typed text when both are given.
core::GridQuery pickAbfrage(core::TDataModule01& dm, PickListe l, int lfdNr001 = 0, const QString& suchSpalte = {},
                            const QString& getippt = {});

// Both grids of the card are grouped by date: the rows of one date form a band, every other band is
// tinted, and within a band every other row a little more. The date shows once, in the band's first row.
QColor bandFarbe(const QColor& basis, int band, int zeile);

// The record card's entry list on the grid: the columns of the list, dates as "dd.mm.yyyy", each row in
// the colours of its entry kind, banded by date.
class KarteiModel : public core::GridModel {
public:
    explicit KarteiModel(db::Connection& c, QObject* parent = nullptr);
    // Runs the list (karteiListenSql); false with the database's message on failure.
    bool setListe(const KarteiSql& q, bool mitKontakt, bool mitObjekt, QString* error = nullptr);
    void setFarben(const QHash<QString, QColor>& farben);
    void setDbName(const QString& dbName) { dbName_ = dbName; }

private:
    QHash<QString, QColor> farben_;
    QString dbName_;
};

} // namespace contacts
