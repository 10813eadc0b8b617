/*
 * Builds the queries for inspection orders, their contents, playgrounds not yet inspected and the
 * findings of an object, picks the colours for the rows, and shows nested queries as a tree. Some
 * queries wrap another one as a derived table, so the inner columns and binds have to stay in step
 * with the outer text. BaumModell receives a root query and one function per lower level through
 * setEbenen. It then reads children in chunks by way of lies, either when the view asks through
 * fetchMore or completely through lesen.
 */
#include "tasks/SPP_Monitoring_Pruefung.h"

#include "core/DataModule.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

namespace tasks {

const QString kInhaltFehler = QStringLiteral("FEHLER\r\n\r\nFehler in der Selektion <Mon 4606>!");
const QString kBefundeFehler = QStringLiteral("FEHLER\r\n\r\nFehler in der Selektion <MON_Bef <5433>!");

namespace {

// The first character of a status text: "1" and "1 AKTIV" are both status 1.
QChar statusZiffer(const QString& status) {
    // Blank text gives the null character, which auftragsFarbe tests with isNull and statusFarbe
    // handles as case 0.
    const QString s = status.trimmed();
    return s.isEmpty() ? QChar() : s.at(0);
}

} // namespace

// Groups the orders of the given query by customer. MAX serves to make number and name selectable
// beside the GROUP BY. The outer join keeps orders whose customer row is missing, with empty
// names. The wrapper adds no placeholder, so the binds are taken over unchanged; the inner query
// must deliver LfdNr_VAKO001.
core::GridQuery auftragsKunden(core::TDataModule01& dm, const core::GridQuery& auftraege) {
    return {QStringLiteral("SELECT a.LfdNr_VAKO001, MAX(c.KdNr) AS KdNr, MAX(c.Name1) AS Name1 FROM (") + auftraege.sql +
                QStringLiteral(") a LEFT OUTER JOIN ") + db::Resolver(dm.db()).table(QStringLiteral("VAKO001")) +
                QStringLiteral(" c ON c.LfdNr=a.LfdNr_VAKO001 GROUP BY a.LfdNr_VAKO001"),
            auftraege.binds, QStringLiteral("LfdNr_VAKO001"), {}, QStringLiteral("LfdNr_VAKO001")};
}

// The copy keeps the order and key of the given query, which now apply to the outer SELECT and
// must be valid there. Reading the name in a subquery leaves it null for an unknown customer
// instead of losing the order.
core::GridQuery auftraegeVonKunde(core::TDataModule01& dm, const core::GridQuery& auftraege, int kunde) {
    core::GridQuery q = auftraege;
    q.sql = QStringLiteral("SELECT a.*, (SELECT c.Name1 FROM ") + db::Resolver(dm.db()).table(QStringLiteral("VAKO001")) +
            QStringLiteral(" c WHERE c.LfdNr=a.LfdNr_VAKO001) AS KdName1 FROM (") + auftraege.sql +
            QStringLiteral(") a WHERE a.LfdNr_VAKO001=?");
    // The new placeholder stands after those of the inner query, so its value goes last.
    q.binds << kunde;
    return q;
}

// Later rules override earlier ones: first the dates, then the status, then lateness. With status
// 1, a start already made and a planned end on 01.03., the order is blue on 03.03., although the
// end has passed, and turns red on 05.03., when more than three days are over.
QColor auftragsFarbe(const db::Row& r, const QDate& heute) {
    const QDate planEnde = r.date(QStringLiteral("EndDatumPlan"));
    QColor f;
    // An actual end gives green, whatever the plan says. Without one, a missing planned end is red
    // just like a passed one.
    if (!r.isNull(QStringLiteral("EndDatumTats"))) f = QColor(0x00, 0x80, 0x00);
    else f = !planEnde.isValid() || heute > planEnde ? QColor(Qt::red) : QColor(Qt::black);
    const QChar z = statusZiffer(r.str(QStringLiteral("Status")));
    if (z == QLatin1Char('7')) f = QColor(0x80, 0x80, 0x80);
    else if (z == QLatin1Char('1')) f = QColor(Qt::blue);
    // Applies to status texts beginning with a character below '2', such as 0 and 1. A blank
    // status is left out, as the null character would also compare below '2'.
    if (!z.isNull() && z < QLatin1Char('2')) {
        const QDate start = r.date(QStringLiteral("StartDatum"));
        // Red also when the start date has passed and no actual start is entered; this beats the
        // blue of status 1.
        if (start.isValid() && heute > start && r.isNull(QStringLiteral("StartDatumIST"))) f = Qt::red;
        if (planEnde.isValid() && heute > planEnde.addDays(3) && r.isNull(QStringLiteral("EndDatumTats"))) f = Qt::red;
    }
    return f;
}

// The case 0 is the null character of a blank status, not the digit '0'; both are shown in black.
QColor statusFarbe(const QString& status) {
    switch (statusZiffer(status).unicode()) {
    case 0: case '0': return Qt::black;
    case '1': return Qt::blue;
    case '2': case '3': return QColor(0x00, 0x80, 0x00);
    case '7': return QColor(0x80, 0x80, 0x80);
    default: return QColor(0xC0, 0xDC, 0xC0);   // money green
    }
}

QColor planFarbe(const db::Row& r) { return r.isNull(QStringLiteral("EndDatumPlan")) ? QColor(Qt::red) : QColor(Qt::black); }

// Counts the playgrounds of an order. The inner joins leave out entries whose object, or the row
// its Gruppe points to, does not exist.
int auftragsPlaetze(core::TDataModule01& dm, const MonitorTabellen& t, const QString& atrNrS, int akt_kunde) {
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("a.AtrNrS"), atrNrS);
    w.equals(QStringLiteral("o.Mandant"), core::mandantNr(dm));
    w.equals(QStringLiteral("o.ObjektArt"), 1);
    if (!t.eigeneDb) kundenFilter(w, dm, akt_kunde, QStringLiteral("o.LfdNr_VAKO001"));
    return dm.db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t.vako051 + QStringLiteral(" a JOIN ") + t.vako010 +
                    QStringLiteral(" o ON o.LfdNr=a.LfdNr_VAKO010 JOIN ") + t.vako010 + QStringLiteral(" g ON g.LfdNr=o.Gruppe") + w.where(),
                w.binds())
        .toInt();
}

// Serves two views: without a place the playgrounds of the order, with a place the objects
// belonging to it. The placeholders are all in the WHERE part, so w.binds() fits the statement.
core::GridQuery inhaltAbfrage(core::TDataModule01& dm, const MonitorTabellen& t, const InhaltAuswahl& a) {
    // one order's rows are few, another's many: PostgreSQL plans it for the order given
    const QString sql = QStringLiteral("SELECT ") + QLatin1String(db::kPlanPerCall) + QStringLiteral(
        "k.LfdNr, k.LfdNr_VAKO010, k.AtrNrS, k.ErstDat, k.PrfDatum, k.OrdnungsNr, k.OrdnungsNr AS OrdNr, k.AtrStatus, "
        "k.Gruppe_VAKO010, k.ObjektArt AS OArt, k.TreeTitle, o.ObjektIdNr, o.Gruppe, o.ObjektArt, o.ObjektBezeichnung AS objekt, "
        "o.LfdNr_VAKO001, o.ObjektKlasse, g.ObjektBezeichnung AS platz, g.Fehlerklasse AS FK FROM ") +
        t.vako051 + QStringLiteral(" k JOIN ") + t.vako010 + QStringLiteral(" o ON o.LfdNr=k.LfdNr_VAKO010 LEFT OUTER JOIN ") + t.vako010 +
        QStringLiteral(" g ON g.LfdNr=k.Gruppe_VAKO010");
    db::Conditions w(dm.db().dialect());
    // A filled altAtrNrS takes precedence over the order number; blanks alone count as not filled.
    w.equals(QStringLiteral("k.AtrNrS"), a.altAtrNrS.trimmed().isEmpty() ? a.atrNrS : a.altAtrNrS.trimmed());
    if (a.platz > 0) {
        // The place's own row is found through this condition only if its Gruppe is its own
        // number. Of that set nurPlatz keeps just the place itself and ohnePlatz everything but
        // the place; both together leave nothing.
        w.equals(QStringLiteral("o.Gruppe"), a.platz);
        if (a.nurPlatz) w.equals(QStringLiteral("k.LfdNr_VAKO010"), a.platz);
        if (a.ohnePlatz) w.compare(QStringLiteral("k.LfdNr_VAKO010"), QStringLiteral("<>"), a.platz);
    } else {
        w.equals(QStringLiteral("o.ObjektArt"), 1);
    }
    const QString nr = QStringLiteral("k.OrdnungsNr");
    // These steps differ from klassenFilter: 4 and 5 stand for the single values 5 and 6, and 6
    // for everything above 1.
    switch (a.klasse) {
    case 1: w.equals(nr, 1); break;
    case 2: w.equals(nr, 2); break;
    case 3: w.in(nr, QList<int>{3, 4}); break;
    case 4: w.equals(nr, 5); break;
    case 5: w.equals(nr, 6); break;
    case 6: w.compare(nr, QStringLiteral(">"), 1); break;
    default: break;
    }
    QString order;
    // The same sort number means a different order in the two views. The columns carry the aliases
    // k and o, so these orders fit this SELECT but not one wrapped around it.
    if (!a.alleKunden) {
        switch (a.sortierung) {
        case 0: order = QStringLiteral("k.ObjektArt, k.TreeTitle, o.Gruppe, o.LfdNr"); break;
        case 1: order = QStringLiteral("k.ObjektArt, k.PrfDatum DESC, k.TreeTitle"); break;
        case 2: order = QStringLiteral("k.ObjektArt, k.PrfDatum DESC, o.Gruppe, o.LfdNr"); break;
        case 3: order = QStringLiteral("k.ObjektArt, k.OrdnungsNr DESC, k.TreeTitle"); break;
        default: order = QStringLiteral("k.ObjektArt, k.PrfDatum, o.OrdnungsNr, o.Gruppe, o.LfdNr, k.TreeTitle, k.LfdNr_VAKO001"); break;
        }
    } else {
        switch (a.sortierung) {
        case 0: order = QStringLiteral("k.ObjektArt, k.TreeTitle"); break;
        case 1: order = QStringLiteral("k.ObjektArt, k.PrfDatum DESC, k.TreeTitle"); break;
        case 2: order = QStringLiteral("k.ObjektArt, k.PrfDatum DESC, o.Gruppe, o.LfdNr, k.LfdNr_VAKO010"); break;
        case 3: order = QStringLiteral("k.ObjektArt, o.Gruppe, o.LfdNr, k.LfdNr_VAKO010"); break;
        default: order = QStringLiteral("o.Gruppe, o.LfdNr, k.TreeTitle, k.LfdNr_VAKO001"); break;
        }
    }
    return {sql + w.where(), w.binds(), order, QStringLiteral("k.LfdNr"), QStringLiteral("LfdNr")};
}

namespace {
// The playgrounds not yet inspected, with the columns of a content row.
core::GridQuery offenBasis(core::TDataModule01& dm, const MonitorTabellen& t, const OffenAuswahl& a) {
    // There are two sources with the same result columns. With an order number, its playgrounds
    // that have no finding under that order are listed; without one, the existing playgrounds that
    // have no inspection in the period.
    db::Conditions w(dm.db().dialect());
    QString sql;
    // The number of the playground fills three columns, so that a row can be read like one of
    // inhaltAbfrage. The inspection date is a typed NULL, since there has been none.
    const QString spalten = QStringLiteral(
        "SELECT g.LfdNr, g.LfdNr AS LfdNr_VAKO010, g.LfdNr AS Gruppe_VAKO010, g.Fehlerklasse AS OrdnungsNr, "
        "g.Fehlerklasse AS OrdNr, CAST(NULL AS date) AS PrfDatum, ");
    if (!a.atrNrS.trimmed().isEmpty()) {
        sql = spalten + QStringLiteral("k.AtrNrS, g.ObjektIdNr, g.ObjektKlasse, g.ObjektBezeichnung AS platz, g.LfdNr_VAKO001 FROM ") +
              t.vako051 + QStringLiteral(" k JOIN ") + t.vako010 + QStringLiteral(" g ON g.LfdNr=k.LfdNr_VAKO010");
        w.equals(QStringLiteral("k.AtrNrS"), a.atrNrS.trimmed());
        w.equals(QStringLiteral("g.ObjektArt"), 1);
        // The order number is compared too, so a finding from another order does not make the
        // playground count as inspected.
        w.add(QStringLiteral("NOT EXISTS (SELECT 1 FROM ") + t.vako020 +
                  QStringLiteral(" b WHERE b.LfdNr_VAKO010=g.LfdNr AND b.AtrNrS=k.AtrNrS)"));
    } else {
        sql = spalten + QStringLiteral("CAST(NULL AS varchar(25)) AS AtrNrS, g.ObjektIdNr, g.ObjektKlasse, "
                                       "g.ObjektBezeichnung AS platz, g.LfdNr_VAKO001 FROM ") + t.vako010 + QStringLiteral(" g");
        w.equals(QStringLiteral("g.ObjektArt"), 1);
        w.isNull(QStringLiteral("g.LoeDat"));
        // Playgrounds with another value than 0 in Dauer_Entf are left out; the null has to be
        // allowed explicitly.
        w.add(QStringLiteral("(g.Dauer_Entf IS NULL OR g.Dauer_Entf=?)"), {0});
        // The inner conditions are collected separately, so that their text goes into the NOT
        // EXISTS as a whole and their binds enter w at the same position. h.ObjektArt 1 means that
        // an inspection of an object on the playground does not count.
        db::Conditions h(dm.db().dialect());
        h.add(QStringLiteral("h.LfdNr_VAKO010=g.LfdNr"));
        h.equals(QStringLiteral("h.ObjektArt"), 1);
        h.days(QStringLiteral("h.Prf_Datum"), a.von, a.bis);
        w.add(QStringLiteral("NOT EXISTS (SELECT 1 FROM ") + t.vako020 + QStringLiteral(" h WHERE ") + h.text() + QLatin1Char(')'),
              h.binds());
    }
    if (!t.eigeneDb) kundenFilter(w, dm, a.akt_kunde, QStringLiteral("g.LfdNr_VAKO001"));
    // A negative customer means no restriction. 0 selects the playgrounds without a customer,
    // because COALESCE turns their null into 0.
    if (a.kunde >= 0) w.add(QStringLiteral("COALESCE(g.LfdNr_VAKO001,0)=?"), {a.kunde});
    return {sql + w.where(), w.binds(), QStringLiteral("g.ObjektBezeichnung"), QStringLiteral("g.LfdNr"), QStringLiteral("LfdNr")};
}
} // namespace

core::GridQuery nichtBegonnen(core::TDataModule01& dm, const MonitorTabellen& t, const OffenAuswahl& a) {
    return offenBasis(dm, t, a);
}

core::GridQuery nichtBegonnenKunden(core::TDataModule01& dm, const MonitorTabellen& t, const OffenAuswahl& a) {
    OffenAuswahl alle = a;
    // The list offers the customers to choose from, so a customer already chosen in the selection
    // must not narrow it.
    alle.kunde = -1;
    const core::GridQuery q = offenBasis(dm, t, alle);
    // Playgrounds without a customer form the group 0, and offenBasis understands the same 0 as
    // a.kunde. The number of a row can therefore be passed back to nichtBegonnen.
    return {QStringLiteral("SELECT COALESCE(p.LfdNr_VAKO001,0) AS LfdNr_VAKO001, MAX(c.KdNr) AS KdNr, MAX(c.Name1) AS Name1 FROM (") +
                q.sql + QStringLiteral(") p LEFT OUTER JOIN ") + db::Resolver(dm.db()).table(QStringLiteral("VAKO001")) +
                QStringLiteral(" c ON c.LfdNr=p.LfdNr_VAKO001 GROUP BY COALESCE(p.LfdNr_VAKO001,0)"),
            q.binds, QStringLiteral("LfdNr_VAKO001"), {}, QStringLiteral("LfdNr_VAKO001")};
}

// Takes the findings of the object that belong to the order, plus older ones that still matter,
// and leaves out those whose current class is 9 or above. The list is cut to ten.
core::GridQuery objektBefunde(core::TDataModule01& dm, const MonitorTabellen& t, int platz, int objekt, const QString& atrNrS,
                              const QDate& heute) {
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("b.LfdNr_VAKO010"), objekt);
    db::Conditions oder(dm.db().dialect(), db::Conditions::Join::Or);
    oder.equals(QStringLiteral("b.AtrNrS"), atrNrS);
    db::Conditions alt(dm.db().dialect());
    // Goes back to 1 January two years before: for 05.03.2024 it is 01.01.2022. Findings from then
    // on count if their class is above 1; those of the order itself count with any date and class.
    alt.compare(QStringLiteral("b.Prf_Datum"), QStringLiteral(">="), QDate(heute.year() - 2, 1, 1));
    alt.compare(QStringLiteral("b.Fehlerklasse"), QStringLiteral(">"), 1);
    oder.add(alt);
    w.add(oder);
    // A finding without a current class stays in the list; the comparison alone would drop it.
    w.add(QStringLiteral("(b.Letzt_FK IS NULL OR b.Letzt_FK<?)"), {9});
    // When the place itself is shown, the worst classes come first, for an object the latest
    // inspections.
    const bool platzSelbst = platz == objekt;
    const QString order = platzSelbst ? QStringLiteral("Fehlerklasse DESC, TreeTitle, LfdNr_VAKO010, Prf_Datum DESC")
                                      : QStringLiteral("Prf_Datum DESC, Fehlerklasse DESC, TreeTitle");
    // The inner order decides which ten findings are taken, the outer one how they are shown, as a
    // derived table guarantees no order. Both have to be changed together. The number added at the
    // end of the inner order settles ties, so the same ten are chosen each time.
    const QString innenOrder = platzSelbst ? QStringLiteral("b.Fehlerklasse DESC, b.TreeTitle, b.LfdNr_VAKO010, b.Prf_Datum DESC")
                                           : QStringLiteral("b.Prf_Datum DESC, b.Fehlerklasse DESC, b.TreeTitle");
    // ten at most: the limit sits inside, the list reads the ten in the same order. The object's ident and
    // playground name are what the completion form of a questionable finding is opened with.
    const QString innen = QStringLiteral(
        "SELECT b.Letzt_Dat, b.TreeTitle, b.Letzt_FK, b.Befund_Art, b.Kurztext AS KTEXT, b.Befund1, b.Bericht, b.ObjektArt, "
        "b.Mandant, b.LfdNr, b.Gruppe, b.LfdNr_VAKO010, b.ErstDat, b.AendDat, b.LoeDat, b.Fehlerklasse, b.Prf_Datum, b.AtrNrS, "
        "b.ErstKenn, b.AendKenn, b.LoeKenn, b.Gruppe AS platzNr, b.TreeTitle AS Geraet, o.ObjektIdNr, "
        "s.ObjektBezeichnung AS Bezeichnung FROM ") +
        t.vako020 + QStringLiteral(" b LEFT OUTER JOIN ") + t.vako010 + QStringLiteral(" o ON o.LfdNr=b.LfdNr_VAKO010 LEFT OUTER JOIN ") +
        t.vako010 + QStringLiteral(" s ON s.LfdNr=o.Gruppe") + w.where() + QStringLiteral(" ORDER BY ") + innenOrder +
        QStringLiteral(", b.LfdNr LIMIT 10");
    return {QStringLiteral("SELECT * FROM (") + innen + QStringLiteral(") b"), w.binds(), order, QStringLiteral("LfdNr"),
            QStringLiteral("LfdNr")};
}

// Null, blank and unreadable values give 0. The classes 1 to 6 fall into pairs by integer
// division: 3 gives (3+1)/2 = 2, 4 gives 5/2 = 2 and 5 gives 6/2 = 3.
int ampel(const QVariant& klasse) {
    const QString k = klasse.isNull() ? QString() : klasse.toString().trimmed();
    if (k.isEmpty()) return 0;
    if (QStringLiteral("789").contains(k.at(0))) return 9;
    const int n = k.toInt();
    return n >= 1 && n <= 6 ? (n + 1) / 2 : 0;
}

// ---- BaumModell ----

BaumModell::BaumModell(db::Connection& c, QObject* parent) : QAbstractItemModel(parent), c_(c) {}

// Replaces the whole content and reads the first chunk of the root at once. The first entry of
// darunter makes the query for the children of a root row, the next one for their children. On a
// database error the model is left empty, the text goes to error and the result is false.
bool BaumModell::setEbenen(const core::GridQuery& wurzel, QList<Ebene> darunter, QString* error) {
    beginResetModel();
    // Destroys the nodes that existing indexes point to, so it has to happen between
    // beginResetModel and endResetModel.
    wurzel_.kinder.clear();
    wurzel_.abfrage = wurzel;
    wurzel_.amEnde = false;
    ebenen_ = std::move(darunter);
    // Drops the count stored for the previous query.
    total_.reset();
    QString fehler;
    try {
        lies(&wurzel_, {});
    } catch (const db::DbError& e) {
        fehler = e.what();
        wurzel_.kinder.clear();
        // Stops the view from asking for the failed query again through fetchMore.
        wurzel_.amEnde = true;
    }
    endResetModel();
    if (error) *error = fehler;
    return fehler.isEmpty();
}

void BaumModell::clear() {
    beginResetModel();
    wurzel_.kinder.clear();
    wurzel_.abfrage.reset();
    wurzel_.amEnde = true;
    total_ = 0;
    endResetModel();
}

// Counts the root rows without loading them. Once the end has been reached the loaded rows are the
// answer; before that the database is asked once and the number kept until the next setEbenen or
// clear.
int BaumModell::total() {
    if (!wurzel_.abfrage) return 0;
    if (wurzel_.amEnde) return int(wurzel_.kinder.size());
    if (!total_)
        total_ = c_.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + wurzel_.abfrage->sql + QStringLiteral(") g"), wurzel_.abfrage->binds).toInt();
    return *total_;
}

// The invalid index stands for the root, as is usual in Qt models. The const_cast is needed
// because the const methods of the model and the loading ones share this function. The pointers in
// the indexes stay valid while children are added, since each node is allocated on its own.
BaumModell::Knoten* BaumModell::knoten(const QModelIndex& i) const {
    return i.isValid() ? static_cast<Knoten*>(i.internalPointer()) : const_cast<Knoten*>(&wurzel_);
}

int BaumModell::ebene(const QModelIndex& i) const { return knoten(i)->ebene; }
// The reference points into the node and ends with it at the next setEbenen or clear.
const db::Row& BaumModell::row(const QModelIndex& i) const { return knoten(i)->row; }

// Reads the next chunk of a node's children; the children's query is made from the node's row when first needed.
void BaumModell::lies(Knoten* k, const QModelIndex& i) {
    if (k->amEnde) return;
    if (!k->abfrage) {
        const int e = k->ebene;   // the children are on level e + 1, whose query is ebenen_[e]
        // A node on the lowest level has no query for children; marking it as finished saves
        // further attempts.
        if (e < 0 || e >= ebenen_.size()) {
            k->amEnde = true;
            return;
        }
        // The query is stored in the node, so the following chunks continue the same one.
        k->abfrage = ebenen_.at(e)(k->row);
    }
    // The children already loaded give the offset: after two full chunks it is twice chunk_. The
    // order of the query should therefore be unambiguous, or rows could repeat or be missed
    // between chunks.
    const int von = int(k->kinder.size());
    db::Rows rows = c_.select(core::gridSql(*k->abfrage) + QStringLiteral(" LIMIT ? OFFSET ?"),
                              k->abfrage->binds + QVariantList{chunk_, von});
    // A short chunk is the last one. If the rows end exactly with a full chunk, one more read
    // returns nothing and sets the mark then.
    if (rows.size() < chunk_) k->amEnde = true;
    if (rows.isEmpty()) return;
    // The first fill of the root runs inside the reset of setEbenen, where no insert may be
    // announced. Later chunks and the lower levels need the signals, or the view would not notice
    // the new rows.
    const bool signale = k != &wurzel_ || i.isValid() || !wurzel_.kinder.empty();
    // Both ends are inclusive: 20 rows after 50 loaded ones are announced as 50 to 69.
    if (signale) beginInsertRows(i, von, von + int(rows.size()) - 1);
    for (db::Row& r : rows) {
        auto n = std::make_unique<Knoten>();
        n->row = std::move(r);
        n->ebene = k->ebene + 1;
        // A plain pointer back to the parent, which owns the node and so outlives it.
        n->eltern = k;
        k->kinder.push_back(std::move(n));
    }
    if (signale) endInsertRows();
}

// Loads the children of one node to the end, not their own children. Unlike fetchMore it lets a
// database error through to the caller.
void BaumModell::lesen(const QModelIndex& i) {
    Knoten* k = knoten(i);
    while (!k->amEnde) lies(k, i);
}

// Only rows already loaded have an index; its internal pointer is the node that knoten reads back.
QModelIndex BaumModell::index(int row, int column, const QModelIndex& parent) const {
    Knoten* k = knoten(parent);
    if (row < 0 || row >= int(k->kinder.size()) || column < 0) return {};
    return createIndex(row, column, k->kinder.at(size_t(row)).get());
}

// The row is not stored in the node but searched among its siblings, so the effort grows with
// their number. The root and its absence both give the invalid index, and the column is 0, as Qt
// expects of a parent.
QModelIndex BaumModell::indexVon(Knoten* k) const {
    if (!k || k == &wurzel_ || !k->eltern) return {};
    const auto& geschwister = k->eltern->kinder;
    for (size_t r = 0; r < geschwister.size(); ++r)
        if (geschwister[r].get() == k) return createIndex(int(r), 0, k);
    return {};
}

QModelIndex BaumModell::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    return indexVon(knoten(child)->eltern);
}

int BaumModell::rowCount(const QModelIndex& parent) const {
    // Children hang on the first column alone, the usual rule for Qt tree models.
    if (parent.column() > 0) return 0;
    return int(knoten(parent)->kinder.size());
}

int BaumModell::columnCount(const QModelIndex&) const { return int(titel_.size()); }

// A node not read yet reports children as long as a lower level exists, so that the view offers to
// open it. If reading then finds none, amEnde is set and the answer becomes false.
bool BaumModell::hasChildren(const QModelIndex& parent) const {
    const Knoten* k = knoten(parent);
    if (!k->kinder.empty()) return true;
    if (k == &wurzel_) return false;
    return !k->amEnde && k->ebene < ebenen_.size();
}

bool BaumModell::canFetchMore(const QModelIndex& parent) const {
    const Knoten* k = knoten(parent);
    // The root depends on its query and not on the levels, as it can have rows without any level
    // below.
    if (k == &wurzel_) return wurzel_.abfrage && !wurzel_.amEnde;
    return !k->amEnde && k->ebene < ebenen_.size();
}

void BaumModell::fetchMore(const QModelIndex& parent) {
    // The view makes this call, so the database error is caught here and does not run through Qt's
    // code. Children read before the error stay.
    try {
        lies(knoten(parent), parent);
    } catch (const db::DbError&) {
        knoten(parent)->amEnde = true;   // a failing level shows no children
    }
}

// The model knows nothing of the columns: zelle_ turns row, level, column and role into the value.
// Until it is set, the cells are empty.
QVariant BaumModell::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !zelle_) return {};
    const Knoten* k = knoten(index);
    return zelle_(k->row, k->ebene, index.column(), role);
}

QVariant BaumModell::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titel_.size()) return titel_.at(section);
    return {};
}

} // namespace tasks
