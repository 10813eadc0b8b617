#pragma once
#include <QChar>
#include <QString>
#include <QVariantList>

#include "core/Grid.h"
#include "core/KundIdentErg.h"
#include "core/a_VAKO_Lookups.h"
#include "db/Connection.h"

// The contact search: the query over VAKO001, its lazily fetched hit list and the pick.
namespace contacts {

// One statement over VAKO001 with bound values; where/orderBy are SQL text without the keywords.
struct ContactQuery {
    QString where;
    QVariantList binds;
    QString orderBy;
};

// The contact search of core::Search_001 as a WHERE and ORDER BY for a count and for pages of the
// list; the filters are the same. The order always ends in LfdNr, so pages are stable, and texts sort
// without regard to case. A running number or group that is no number finds nothing.
ContactQuery contactSearchQuery(const core::TDataModule01& dm, const db::Dialect& dialect, const core::Search001Args& a);
// ORDER BY text for a sort_feld: only known columns of VAKO001.
QString orderByFor(const QString& sort_feld, const db::Dialect& dialect);

// The ten search fields of the dialog.
enum class Feld { SuchName, KdNr, LfdNr, Name1, Name2, Branche, Strasse, Plzs, Ort, Telefon, Keins };
struct SearchFields {
    QString suchname, kdnr, lfdnr, name1, name2, branche, strasse, plzs, ort, telefon;
};
struct KindBoxes {
    bool kunde = false, allgAdr = false, lieferant = false, auftragnehmer = false, interessent = false;
    bool qvx = false, prx = false, alle = false;   // alle: "auch gelöschte"
};

// ORDER BY text chosen by the field that started a search ("" for Branche and the kind boxes).
QString sortFor(Feld f);
// "__________" with '1' at the ticked kinds (1-5, QVX 9, PARVEX 10).
QString kindMask(const KindBoxes& k);
core::Search001Args searchArgs(const SearchFields& f, const KindBoxes& k, const QString& sort_feld);
// The contacts that belong to contact lfdnr (not itself, not removed).
core::Search001Args linkedArgs(int lfdnr);
// Title sort: the column's upper-case name, then with " DESC", then ascending again.
QString nextTitleSort(const QString& sort_feld, const QString& column);

// What the dialog hands back (core's result, so windows below contacts can take it too);
// Erg_LfdNr 0 with Erg_Neu false means nothing was chosen.
struct KundIdentErg : core::KundIdentErg {};

// Takes a hit over and sets GlMandSysKund from position 8 of AdrArt (left alone when AdrArt is short).
KundIdentErg pickRow(const db::Row& row, core::TDataModule01& dm);
// "Neu": the typed texts for a contact still to be made; clears the current object.
KundIdentErg pickNew(const SearchFields& f, core::TDataModule01& dm);

// How the dialog starts for its arguments.
struct KundIdentStart {
    KindBoxes kinds;
    bool kindPanel = false;      // kind panel, QVX and PARVEX shown
    bool emptySearch = false;    // fields emptied, search name focused, "Übernehmen" default
    QString name1;               // written into s_name1
    int activeCustomer = 0;      // written into s_lfdnr, highlighted
};
KundIdentStart startFor(const core::TDataModule01& dm, QChar KArt, QChar Aufruf, const QString& Kunde);

// The hit list: the total from COUNT(*), rows fetched a page at a time as the view asks for them.
class ContactListModel : public core::GridModel {
    Q_OBJECT
public:
    explicit ContactListModel(db::Connection& c, int pageSize = 100, QObject* parent = nullptr);

    // Runs a search; a failing statement gives an empty list. Returns the total.
    int search(const ContactQuery& q);
    void setSortField(const QString& sort_feld) { sortFeld_ = sort_feld; }
    int fetched() const { return rowCount(); }
    static QString columnField(int column);

    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    QString sortFeld_;
};

} // namespace contacts
