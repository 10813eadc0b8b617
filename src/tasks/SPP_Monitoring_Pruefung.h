#pragma once
#include <QAbstractItemModel>
#include <QColor>
#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/Grid.h"
#include "tasks/SPP_Monitoring_TMS.h"

namespace db { class Conditions; }

// Pages 0 "Überprüfungen" and 3 "Aufträge" of the monitoring board, around the shared order query
// (auftragAbfrage): the customers of the order tree, the content of an order, the recent findings of an
// object, the playgrounds not yet inspected and the colours of an order.
namespace tasks {

// The customers of an order query, one row each (LfdNr_VAKO001, KdNr, Name1), for the tree's headers.
core::GridQuery auftragsKunden(core::TDataModule01& dm, const core::GridQuery& auftraege);
// The orders of one customer of that order query, with the customer's name as `KdName1`.
core::GridQuery auftraegeVonKunde(core::TDataModule01& dm, const core::GridQuery& auftraege, int kunde);

// Page 3: the font colour of an order row (ended green, late red, cancelled grey, active blue).
QColor auftragsFarbe(const db::Row& r, const QDate& heute);
// Page 0: the colour of an order node's status text, and of its date and kind (red without planned end).
QColor statusFarbe(const QString& status);
QColor planFarbe(const db::Row& r);

// The playgrounds in an order's content (page 3's count).
int auftragsPlaetze(core::TDataModule01& dm, const MonitorTabellen& t, const QString& atrNrS, int akt_kunde);

// Page 0's content query: without a playground the playgrounds of the order, with one the playground
// and its objects (`nurPlatz` the playground row alone, `ohnePlatz` its objects alone). `klasse` is the
// class group RG_FehlerKlasse_Prf (0 all, 1 =1, 2 =2, 3 3/4, 4 =5, 5 =6, 6 >1); `sortierung` RG_Sort.
struct InhaltAuswahl {
    QString atrNrS, altAtrNrS;   // the alternative number replaces the order number when set
    int platz = 0;
    bool nurPlatz = false, ohnePlatz = false;
    int klasse = 0;
    int sortierung = -1;
    bool alleKunden = false;     // tenant mode with all customers
};
core::GridQuery inhaltAbfrage(core::TDataModule01& dm, const MonitorTabellen& t, const InhaltAuswahl& a);
extern const QString kInhaltFehler;    // "<Mon 4606>"

// Mode 3 "noch nicht begonnen": with an order, its playgrounds without a finding of that order; else the
// playgrounds (active, not removed for good) without an inspection header in the period. Rows carry the
// columns of a content row, so they show as playground nodes.
struct OffenAuswahl {
    QString atrNrS;
    QDate von, bis;
    int akt_kunde = 0;
    int kunde = -1;              // only this customer's playgrounds (a header clicked); -1 all
};
core::GridQuery nichtBegonnen(core::TDataModule01& dm, const MonitorTabellen& t, const OffenAuswahl& a);
// The customers that have such playgrounds, for the tree's headers.
core::GridQuery nichtBegonnenKunden(core::TDataModule01& dm, const MonitorTabellen& t, const OffenAuswahl& a);

// The recent findings of an object: those of the order, and from other orders those with a class above 1
// dated after 31 December three years back; never one of current class 9, at most ten.
core::GridQuery objektBefunde(core::TDataModule01& dm, const MonitorTabellen& t, int platz, int objekt, const QString& atrNrS,
                              const QDate& heute);
extern const QString kBefundeFehler;   // "<MON_Bef <5433>"

// The traffic-light step of a class value: 0 empty or 0, 1 for 1-2, 2 for 3-4, 3 for 5-6, 9 removed (7, 8, 9).
int ampel(const QVariant& klasse);

// A tree read level by level: level 0 from its query, the children of a node from the next level's query
// made from that node's row, each when first expanded, a chunk at a time.
class BaumModell : public QAbstractItemModel {
    Q_OBJECT
public:
    using Ebene = std::function<core::GridQuery(const db::Row& eltern)>;
    using Zelle = std::function<QVariant(const db::Row& r, int ebene, int spalte, int role)>;
    explicit BaumModell(db::Connection& c, QObject* parent = nullptr);

    void setTitel(const QStringList& titel) { titel_ = titel; }
    void setZelle(Zelle z) { zelle_ = std::move(z); }
    void setChunk(int n) { chunk_ = std::max(1, n); }
    // Level 0 and the levels below it. Reads the first chunk of level 0; false with the error on failure.
    bool setEbenen(const core::GridQuery& wurzel, QList<Ebene> darunter, QString* error = nullptr);
    void clear();
    int total();   // the rows of level 0, counted by the database
    int ebene(const QModelIndex& i) const;
    const db::Row& row(const QModelIndex& i) const;
    // Reads the children of a node now (what expanding it does).
    void lesen(const QModelIndex& i);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct Knoten {
        db::Row row;
        int ebene = -1;
        Knoten* eltern = nullptr;
        std::vector<std::unique_ptr<Knoten>> kinder;
        std::optional<core::GridQuery> abfrage;
        bool amEnde = false;
    };
    Knoten* knoten(const QModelIndex& i) const;
    QModelIndex indexVon(Knoten* k) const;
    void lies(Knoten* k, const QModelIndex& i);

    db::Connection& c_;
    QStringList titel_;
    Zelle zelle_;
    QList<Ebene> ebenen_;
    Knoten wurzel_;
    int chunk_ = 200;
    std::optional<int> total_;
};

} // namespace tasks
