#include "orders/SPP_AtrInhalt.h"
#include "core/Feldlaenge.h"

#include "core/PostRows.h"
#include "core/Befugnis.h"
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/a_ZFkt_SPP_Pruefart.h"
#include "core/a_ZFkt_SPP_Fehlerklasse.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "orders/vako_AtrVw.h"

#include <QHash>
#include <QSet>

namespace orders {

using core::Record;
using core::WriteResult;

namespace {

const QString kSchreibFehler = QStringLiteral("Schreib-Fehler <AtrInh %1>\r\n\r\nAbbruch wegen eines Fehlers beim Schreiben!");
constexpr int kTitelLaenge = 32;

// GlGruppe hands the playground to the row stamp; it is 0 again between operations.
struct GruppeZurueck {
    core::TDataModule01& dm;
    ~GruppeZurueck() { dm.GlGruppe = 0; }
};

template <typename F>
void inTeilen(const QList<int>& alle, F lesen) {
    for (qsizetype i = 0; i < alle.size(); i += db::Conditions::kMaxMarks) lesen(alle.mid(i, db::Conditions::kMaxMarks));
}

QList<int> ohneDoppelte(const QList<int>& nummern) {
    QList<int> out;
    QSet<int> gesehen;
    for (int n : nummern)
        if (n > 0 && !gesehen.contains(n)) {
            gesehen.insert(n);
            out << n;
        }
    return out;
}

void pruefe(const WriteResult& r) {
    if (r.isRefused()) throw core::FieldRefused(r.message, r.field);   // the reason reaches the user as it is
    if (!r.ok()) throw db::DbError(r.message);
}

// The playground an object names is gone (the object was read under the lock that the playground's deletion takes).
QString platzFehlt(int objekt, int platz) {
    return QStringLiteral("Fehler:\r\n\r\nder Spielplatz >") + QString::number(platz) + QStringLiteral("< des Objekts >") +
           QString::number(objekt) + QStringLiteral("< ist nicht mehr vorhanden!");
}

// A failure rolls the whole operation back: the message says so.
WriteResult gescheitert(const QString& text) { return WriteResult::failed(text + kZurueckgenommen); }

} // namespace

bool InhaltKontext::eigeneDb() const {
    const QString n = extDbNr.trimmed();
    return !n.isEmpty() && n != QLatin1String("0");
}

AtrInhalt::AtrInhalt(core::TDataModule01& dm, InhaltKontext k) : dm_(dm), k_(std::move(k)) {}

// Objects and intervals come from the customer's own database while one is active; the content always
// lives beside the order in the connected database, so every lookup and write of it meets the same rows.
AtrInhalt::Tabellen AtrInhalt::tabellen() {
    db::Resolver r(dm_.db());
    Tabellen t;
    if (k_.eigeneDb()) {
        const QString db = QStringLiteral("VAKO_") + k_.extDbNr.trimmed();
        t.t010 = r.inDatabase(db, QStringLiteral("VAKO010"));
        t.t017 = r.inDatabase(db, QStringLiteral("VAKO017"));
    } else {
        t.t010 = r.table(QStringLiteral("VAKO010"));
        t.t017 = r.table(QStringLiteral("VAKO017"));
    }
    t.t051 = r.table(QStringLiteral("VAKO051"));
    return t;
}

bool AtrInhalt::ladeAuftrag() {
    try {
        Auftrag a;
        if (!lesen(dm_, k_.lfdnr061, a)) return false;
        const QString s = a.status.trimmed();
        setzeAuftrag(s.isEmpty() ? QChar() : s.at(0), a.i_AtrArtKz, core::SQL_SonderAtrArt(dm_, a.i_AtrArtKz) == 1);
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

void AtrInhalt::setzeAuftrag(QChar status, int atrArtKz, bool sonder) {
    status_ = status;
    atrArtKz_ = atrArtKz;
    sonder_ = sonder;
}

int AtrInhalt::SQL_Atr_Inhalt(const QString& atrNrS) { return orders::SQL_Atr_Inhalt(dm_, atrNrS); }

// The playgrounds among `plaetze` that have a row in the order.
QList<int> AtrInhalt::vorhandenePlaetze(const QList<int>& plaetze) {
    db::Connection& c = dm_.db();
    db::Conditions w(c.dialect());
    w.equals(QStringLiteral("AtrNrS"), k_.atrNrS).in(QStringLiteral("LfdNr_VAKO010"), plaetze);
    QList<int> out;
    for (const db::Row& r : c.select(QStringLiteral("SELECT DISTINCT LfdNr_VAKO010 FROM ") + tabellen().t051 + w.where(), w.binds()))
        out << r.toInt(QStringLiteral("LfdNr_VAKO010"));
    return out;
}

// Adds or updates the content row of each VAKO010 row, in the order given. One row per object and
// order: an existing row (same order number, in tenant mode the order's customer) is updated. The
// caller holds the order's lock, so the rows read here stay the order's rows until it commits.
// Throws db::DbError; the caller's transaction takes everything back.
void AtrInhalt::schreibeObjekte(const QList<int>& lfdnr010, core::VerweisKopien& kopien) {
    const QList<int> nummern = ohneDoppelte(lfdnr010);
    db::Connection& c = dm_.db();
    const Tabellen t = tabellen();
    QHash<int, db::Row> objekte;
    QHash<int, int> vorhanden;   // object -> its first content row
    const bool mitKunde = k_.lfdnr001 > 0 && dm_.GlMandSys > 0;
    // each row names its object and playground: both held until the commit, so neither is deleted meanwhile
    const core::GehalteneObjekte gehalten = core::objekteHalten(
        c, t.t010, nummern, {}, QStringLiteral("LfdNr,ObjektBezeichnung,ObjektIdNr,LfdNr_VAKO001,Gruppe,NSort,TreeSort1,TreeSort2,TreeSort3,ObjektArt"));
    objekte = gehalten.zeilen;
    for (const db::Row& o : objekte) kopien.vormerken(QStringLiteral("LfdNr_VAKO001"), o.value(QStringLiteral("LfdNr_VAKO001")));
    inTeilen(nummern, [&](const QList<int>& teil) {
        db::Conditions z(c.dialect());
        z.equals(QStringLiteral("AtrNrS"), k_.atrNrS);
        if (mitKunde) z.equals(QStringLiteral("LfdNr_VAKO001"), k_.lfdnr001);
        z.in(QStringLiteral("LfdNr_VAKO010"), teil);
        for (const db::Row& r : c.select(QStringLiteral("SELECT LfdNr,LfdNr_VAKO010 FROM ") + t.t051 + z.where() + QStringLiteral(" ORDER BY LfdNr"), z.binds()))
            if (!vorhanden.contains(r.toInt(QStringLiteral("LfdNr_VAKO010"))))
                vorhanden.insert(r.toInt(QStringLiteral("LfdNr_VAKO010")), r.toInt(QStringLiteral("LfdNr")));
    });
    core::halt("auftrag.inhaltGelesen");

    GruppeZurueck zurueck{dm_};
    // rows already in the order are written again one by one; the new ones go in together
    QList<Record> neu;
    QList<int> neuGruppen;
    for (int n : nummern) {
        const auto o = objekte.constFind(n);
        if (o == objekte.cend())
            throw db::DbError(QStringLiteral("Fehler:\r\n\r\nder gewünschte Objekt-Datensatz für:\r\ndie Ident-Nummer: >") +
                              QString::number(n) + QStringLiteral("< kann nicht gelesen werden!"));
        const int gruppe = o->toInt(QStringLiteral("Gruppe"));
        if (!gehalten.da(n)) throw db::DbError(platzFehlt(n, gruppe));
        const QVariant kunde = kopien.kopie(QStringLiteral("LfdNr_VAKO001"), o->value(QStringLiteral("LfdNr_VAKO001")),
                                            core::objektQuelle(*o, QStringLiteral("LfdNr_VAKO001")));
        Record rec{{QStringLiteral("TreeTitle"), core::ersteZeichen(o->str(QStringLiteral("ObjektBezeichnung")), kTitelLaenge)},
                   {QStringLiteral("LfdNr_VAKO001"), kunde},
                   {QStringLiteral("LfdNr_VAKO010"), n},
                   {QStringLiteral("Gruppe_VAKO010"), gruppe},
                   {QStringLiteral("NSort"), o->value(QStringLiteral("NSort"))},
                   {QStringLiteral("TreeSort1"), o->value(QStringLiteral("TreeSort1"))},
                   {QStringLiteral("TreeSort2"), o->value(QStringLiteral("TreeSort2"))},
                   {QStringLiteral("TreeSort3"), o->value(QStringLiteral("TreeSort3"))},
                   {QStringLiteral("ObjektArt"), o->value(QStringLiteral("ObjektArt"))},
                   {QStringLiteral("LfdNr_VAKO005"), k_.lfdnr005},
                   {QStringLiteral("LfdNr_VAKO061"), k_.lfdnr061},
                   {QStringLiteral("AtrNrS"), k_.atrNrS},
                   {QStringLiteral("AtrNr"), k_.atrNr},
                   {QStringLiteral("AtrJahr"), k_.atrJahr},
                   {QStringLiteral("OrdnungsNr"), 0},
                   {QStringLiteral("AtrErgebnis"), 0},
                   {QStringLiteral("AtrStatus"), 0}};
        const auto zeile = vorhanden.constFind(n);
        if (zeile != vorhanden.cend()) {
            dm_.GlGruppe = gruppe;
            rec.set(QStringLiteral("LfdNr"), *zeile);
            pruefe(core::postRow(dm_, QStringLiteral("VAKO051"), rec, core::PostMode::Edit));
        } else {
            neu << rec;
            neuGruppen << gruppe;
        }
    }
    pruefe(core::postRows(dm_, QStringLiteral("VAKO051"), neu, [&](qsizetype i) { dm_.GlGruppe = neuGruppen.at(i); }));
}

// A move the order's status locks below kStufeAbgeschlossen goes on only while the caller's level as stored
// now reaches it (the window allowed it from the log-in level); his staff row is taken last, before the commit.
// The status is the one stored now, the order's row held since auftragSperren: an order closed on another
// workstation after the window read it takes no more moves.
WriteResult AtrInhalt::stufeFuer(Bewegung b) {
    db::Connection& c = dm_.db();
    const QString jetzt = c.scalar(QStringLiteral("SELECT Status FROM ") + db::Resolver(c).table(QStringLiteral("VAKO061")) +
                                       QStringLiteral(" WHERE AtrNrS=? ORDER BY LfdNr"),
                                   {k_.atrNrS})
                              .toString()
                              .trimmed();
    status_ = jetzt.isEmpty() ? QChar() : jetzt.at(0);
    const QString gesperrt = bewegungGesperrt(b, status_, 0, k_.atrNrS);
    if (gesperrt.isEmpty() || core::stufeVerweigert(dm_, QStringLiteral("Abgeschlossene Aufträge ändern"), kStufeAbgeschlossen).isEmpty())
        return WriteResult::saved();
    return WriteResult::refused(gesperrt);
}

WriteResult AtrInhalt::schreibe(const QList<int>& lfdnr010, const QString& fehler, int platzWennFehlt) {
    try {
        const Tabellen t = tabellen();   // another database is attached before the transaction starts
        db::Transaction tx(dm_.db());
        core::VerweisKopien kopien(dm_.db(), t.t051);
        if (!auftragSperren(dm_, 0, k_.atrNrS)) return WriteResult::refused(auftragGeloescht(k_.atrNrS));
        // asked under the lock: a playground removed meanwhile on another workstation comes back with its object
        if (platzWennFehlt > 0 && vorhandenePlaetze({platzWennFehlt}).isEmpty()) {
            QList<int> mitPlatz{platzWennFehlt};
            mitPlatz << lfdnr010;
            schreibeObjekte(mitPlatz, kopien);
        } else {
            schreibeObjekte(lfdnr010, kopien);
        }
        core::halt("auftrag.inhaltGeschrieben");
        if (const WriteResult s = stufeFuer(Bewegung::DoppelQuelle); !s.ok()) return s;
        tx.commit();
        hinweis_ = kopien.hinweisText();
    } catch (const core::FieldRefused& e) {
        return WriteResult::refused(e.message(), e.field());
    } catch (const db::DbError& e) {
        const QString eigen = e.sql().isEmpty() && e.message().startsWith(QLatin1String("Fehler:")) ? e.message() : fehler;
        return gescheitert(eigen);
    }
    dm_.GlModify = true;
    return WriteResult::saved();
}

WriteResult AtrInhalt::Quelle2Auftrag(const InhaltKnoten& knoten) {
    dm_.GlModify = true;
    if (knoten.objekt) return schreibe({knoten.lfdNr}, kSchreibFehler.arg(484), knoten.platzNr);
    QList<int> nummern{knoten.platzNr};
    for (const InhaltKnoten& o : knoten.objekte) nummern << o.lfdNr;
    return schreibe(nummern, kSchreibFehler.arg(484));
}

WriteResult AtrInhalt::BtnAlleHinzu(const InhaltBaum& quelle) {
    QList<int> nummern;
    for (const InhaltKnoten& p : quelle.plaetze) {
        nummern << p.platzNr;
        for (const InhaltKnoten& o : p.objekte) nummern << o.lfdNr;
    }
    return schreibe(nummern, kSchreibFehler.arg(1285));
}

WriteResult AtrInhalt::Auftrag2Quelle(const InhaltKnoten& knoten) {
    dm_.GlModify = true;
    db::Connection& c = dm_.db();
    try {
        const QString t051 = tabellen().t051;
        db::Transaction tx(c);
        // under the order's lock: two objects of one playground removed at once both see the other
        if (!auftragSperren(dm_, 0, k_.atrNrS)) return WriteResult::refused(auftragGeloescht(k_.atrNrS));
        // An object takes its playground row along when it is the playground's last object.
        bool nurObjekt = false;
        if (knoten.objekt)
            nurObjekt = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t051 +
                                     QStringLiteral(" WHERE AtrNrS=? AND Gruppe_VAKO010=? AND ObjektArt>1"),
                                 {k_.atrNrS, knoten.platzNr})
                            .toInt() > 1;
        if (nurObjekt)
            c.execute(QStringLiteral("DELETE FROM ") + t051 + QStringLiteral(" WHERE AtrNrS=? AND LfdNr_VAKO010=?"), {k_.atrNrS, knoten.lfdNr});
        else
            c.execute(QStringLiteral("DELETE FROM ") + t051 + QStringLiteral(" WHERE AtrNrS=? AND Gruppe_VAKO010=?"), {k_.atrNrS, knoten.platzNr});
        core::halt("auftrag.inhaltEntfernt");
        if (const WriteResult s = stufeFuer(Bewegung::KlickZiel); !s.ok()) return s;
        tx.commit();
    } catch (const db::DbError&) {
        return gescheitert(QStringLiteral("Fehler SQL-Del<1047>:\r\n\r\nder gewünschte Auftrags-Datensatz für:\r\ndie Laufnummer: >") +
                           QString::number(knoten.platzNr) + QLatin1Char('/') + QString::number(knoten.lfdNr) +
                           QStringLiteral("< kann nicht gelöscht werden!"));
    }
    return WriteResult::saved();
}

WriteResult AtrInhalt::BtnAlleZurueck() {
    db::Connection& c = dm_.db();
    try {
        const QString t051 = tabellen().t051;
        db::Transaction tx(c);
        if (!auftragSperren(dm_, 0, k_.atrNrS)) return WriteResult::refused(auftragGeloescht(k_.atrNrS));
        c.execute(QStringLiteral("DELETE FROM ") + t051 + QStringLiteral(" WHERE AtrNrS=?"), {k_.atrNrS});
        core::halt("auftrag.inhaltEntfernt");
        if (const WriteResult s = stufeFuer(Bewegung::KlickZiel); !s.ok()) return s;
        tx.commit();
    } catch (const db::DbError&) {
        return gescheitert(QStringLiteral("Fehler <SQL_AtrInh_891>\r\n\r\nFehler bei Entfernen Auftrag."));
    }
    dm_.GlModify = true;
    return WriteResult::saved();
}

WriteResult AtrInhalt::Schreib_Atr_Folge(const QString& atrNrsAlt) {
    db::Connection& c = dm_.db();
    try {
        if (SQL_Atr_Inhalt(k_.atrNrS) > 0) return WriteResult::saved();
    } catch (const db::DbError&) {
        return WriteResult::failed(QStringLiteral("Fehler <SQL_AtrInh_1174>\r\n\r\nFehler bei Ermittlung Auftragsinhalt."));
    }
    db::Rows alt;
    try {
        alt = inhaltZeilen(atrNrsAlt);
    } catch (const db::DbError&) {
        return WriteResult::failed(kSortFehler);
    }
    try {
        const Tabellen t = tabellen();
        db::Transaction tx(c);
        if (!auftragSperren(dm_, 0, k_.atrNrS)) return WriteResult::refused(auftragGeloescht(k_.atrNrS));
        if (SQL_Atr_Inhalt(k_.atrNrS) > 0) return WriteResult::saved();   // another workstation copied first
        // the objects held, then the content read again: what is copied names objects and playgrounds still there
        QList<int> nummern;
        for (const db::Row& r : alt) nummern << r.toInt(QStringLiteral("LfdNr"));
        const core::GehalteneObjekte gehalten = core::objekteHalten(c, t.t010, nummern);
        alt = inhaltZeilen(atrNrsAlt);
        GruppeZurueck zurueck{dm_};
        core::VerweisKopien kopien(c, t.t051);
        for (const db::Row& r : alt) kopien.vormerken(QStringLiteral("LfdNr_VAKO001"), r.value(QStringLiteral("LfdNr_VAKO001")));
        QSet<QPair<int, int>> geschrieben;   // object and customer: one row each
        for (const db::Row& r : alt) {
            const int objekt = r.toInt(QStringLiteral("LfdNr"));
            const int kunde = dm_.GlMandSys > 0 ? r.toInt(QStringLiteral("LfdNr_VAKO001")) : 0;
            if (geschrieben.contains({objekt, kunde})) continue;
            geschrieben.insert({objekt, kunde});
            const int gruppe = r.toInt(QStringLiteral("Gruppe"));
            if (!gehalten.da(objekt)) throw db::DbError(platzFehlt(objekt, gruppe));
            const QVariant kundeKopie = kopien.kopie(
                QStringLiteral("LfdNr_VAKO001"), r.value(QStringLiteral("LfdNr_VAKO001")),
                core::objektQuelle(objekt, r.toInt(QStringLiteral("ObjektArt")), r.str(QStringLiteral("objekt")), r.str(QStringLiteral("ObjektIdNr")),
                                   QStringLiteral("LfdNr_VAKO001")));
            Record rec{{QStringLiteral("TreeTitle"), core::ersteZeichen(r.str(QStringLiteral("objekt")), kTitelLaenge)},
                       {QStringLiteral("LfdNr_VAKO001"), kundeKopie},
                       {QStringLiteral("LfdNr_VAKO010"), objekt},
                       {QStringLiteral("Gruppe_VAKO010"), gruppe},
                       {QStringLiteral("ObjektArt"), r.value(QStringLiteral("ObjektArt"))},
                       {QStringLiteral("NSort"), r.value(QStringLiteral("NSort"))},
                       {QStringLiteral("LfdNr_VAKO005"), k_.lfdnr005},
                       {QStringLiteral("LfdNr_VAKO061"), k_.lfdnr061},
                       {QStringLiteral("AtrNrS"), k_.atrNrS},
                       {QStringLiteral("AtrNr"), k_.atrNr},
                       {QStringLiteral("AtrJahr"), k_.atrJahr},
                       {QStringLiteral("OrdnungsNr"), 0}};
            // Copied rows hang under their playground as added ones do.
            dm_.GlGruppe = gruppe;
            pruefe(core::postRow(dm_, QStringLiteral("VAKO051"), rec, core::PostMode::Insert));
        }
        tx.commit();
        hinweis_ = kopien.hinweisText();
    } catch (const db::DbError&) {
        return gescheitert(kSchreibFehler.arg(799));
    }
    if (!alt.isEmpty()) dm_.GlModify = true;
    return WriteResult::saved();
}

} // namespace orders
