#include "playgrounds/SPP_Objekte_2_Lebenslauf.h"
#include "core/Sperrfolge.h"
#include "core/Feldlaenge.h"

#include "core/AnzeigeText.h"
#include "core/KundenDaten.h"
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/TableDataset.h"
#include "core/Verweise.h"
#include "core/a_VAKO_Kartei.h"
#include "core/a_ZFkt_SPP.h"
#include "core/a_ZFkt_SPP_Fehlerklasse.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "playgrounds/SPP_Objekte_2_Bilder.h"

#include <optional>

namespace playgrounds {

namespace {
QString namen(bool platz, const QString& platzName, const QString& objektName) {
    return platz ? platzName : platzName + QStringLiteral(" | ") + objektName;
}

bool kundenDb(const core::TDataModule01& dm) { return core::eigeneKundenDatenbank(dm); }

void karteiEintrag(core::TDataModule01& dm, const QString& text, int platz, int objekt) {
    core::KKEintrag kk;
    kk.u_sa = QStringLiteral("XXX");
    kk.u_text = text;
    kk.u001 = dm.GlLfdNr001;
    kk.u005 = dm.GlLfdNr005;
    kk.u010A = platz;
    kk.u010 = objekt;
    if (!core::Schreib_KKEintrag(dm, kk)) throw db::DbError(core::kKKEintragFehler(kk.u_sa));
}

// Runs a read or write; a failure carries `fehler` as its message.
template <typename F>
auto mitFehler(const char* fehler, F f) {
    try {
        return f();
    } catch (const db::DbError&) {
        throw db::DbError(QString::fromUtf8(fehler));
    }
}

QString platzNameVon(db::Connection& c, const QString& tab, int gruppe) {
    const auto p = c.first(QStringLiteral("SELECT ObjektBezeichnung FROM ") + tab + QStringLiteral(" WHERE LfdNr=?"), {gruppe});
    return p ? p->str(QStringLiteral("ObjektBezeichnung")) : QString();
}

const QString kSatzNichtGelesen = QStringLiteral("Fehler:\r\n\r\nFehler beim Lesen Objekt-Datensatz\r\nLfdNr: ");
} // namespace

// ---- lock, removal, permanent removal ------------------------------------------------------------

const QString kKeineSperrung = QStringLiteral("Sperrung aufheben:\r\n\r\nEs ist keine Sperrung eingetragen");

QString sperreAufhebenFrage(const QDate& sperrDatum) {
    return QStringLiteral("Aufhebung der Sperre:\r\n\r\nSoll die Sperrung des Objekts vom >") + platform::dateText(sperrDatum) +
           QStringLiteral("< AUFGEHOBEN werden?");
}

QString sperreAufgehobenText(bool platz, const QString& platzName, const QString& objektName) {
    return (platz ? QStringLiteral(" PLATZ-Sperrung AUFGEHOBEN | ") : QStringLiteral(" OBJEKT-Sperrung AUFGEHOBEN | ")) +
           namen(platz, platzName, objektName);
}

const QString kHinweisLoeschenFrage =
    QStringLiteral("Gerät zurück:\r\n\r\nSoll der Sperr/Entfernungs-Hinweis für das Objekt GELÖSCHT werden?");

const QString kNichtEntfernt = QStringLiteral("Objekt zurück:\r\n\r\nDas Objekt ist NICHT als Entfernt gekennzeichnet");

QString objektZurueckFrage(const QDate& entfernt) {
    return QStringLiteral("Gerät zurück:\r\n\r\nSoll die Entfernt-Kennzeichnung für das Objekt vom >") +
           platform::dateText(entfernt) + QStringLiteral("< AUFGEHOBEN werden?");
}

QString dauerhaftPlatzFrage(const QString& bezeichnung) {
    return QStringLiteral("ACHTUNG ACHTUNG:\r\n\r\nSoll der GESAMTE PLATZ:\r\n> ") + bezeichnung +
           QStringLiteral("\r\nincl. ALLER Objekte den Status \"DAUERHAFTER ENTFERNT\" erhalten?");
}

const QString kDauerhaftZurueckFrage = QStringLiteral(
    "ACHTUNG ACHTUNG:\r\n\r\nSoll der Objekt-Status \"DAUERHAFTER ENTFERNUNG\" \r\nZurückgesetzt werden?");

QString dauerhaftText(const QDate& datum, bool platz, const QString& platzName, const QString& objektName,
                      const QString& grund) {
    return QStringLiteral("dauerhaft Entfernt (OV): ") + platform::dateText(datum) + QStringLiteral(" | ") +
           namen(platz, platzName, objektName) + core::klammerZusatz(grund);
}

QString dauerhaftZurueckText(bool platz, const QString& platzName, const QString& objektName) {
    return QStringLiteral("dauerhaft Entfernt (OV): ZURÜCK | ") + namen(platz, platzName, objektName);
}

void Reorg_020_040(core::TDataModule01& dm, bool b_setzen, int u_objnr) {
    db::Connection& c = dm.db();
    // Each value keeps the one it replaced, so taking back restores it exactly.
    const auto reorg = [&](const char* tabelle, const QString& feld, const char* fehler) {
        const QString t = core::spp::table(dm, QString::fromLatin1(tabelle));
        const QString sql = b_setzen
            ? QStringLiteral("UPDATE %1 SET %2_Entf=%2, %2=9 WHERE LfdNr_VAKO010=? AND %2>1 AND %2<>9")
            : QStringLiteral("UPDATE %1 SET %2=%2_Entf, %2_Entf=NULL WHERE LfdNr_VAKO010=? AND %2=9 AND %2_Entf IS NOT NULL");
        mitFehler(fehler, [&] { return c.execute(sql.arg(t, feld), {u_objnr}); });
    };
    db::Transaction tx(c);
    reorg("VAKO020", QStringLiteral("Letzt_FK"), "Schreibfehler <Obj_020_7488>\r\n\r\nFehler beim Setzen Letzt_FK/020 bei Reorg020!");
    reorg("VAKO040", QStringLiteral("ErgOrdNr"), "Schreibfehler <Obj_040_7496>\r\n\r\nFehler beim Setzen ErgOrdNr/040 bei Reorg020!");
    tx.commit();
}

// ---- delete --------------------------------------------------------------------------------------

const QString kLagerplatzLoeschenHier = QStringLiteral(
    "Verarbeitungs-Hinweis:\r\n\r\nDas Löschen von Lagerplätzen ist unter \"Lagerplatz-Verwalten\" auszuführen.");

namespace {
// Tables whose rows keep a record from being removed, with the message of a failed read.
struct Abhaengig {
    const char* tabelle;
    const char* fehler;
};
const Abhaengig kAbhaengige[] = {
    {"VAKO020", "Fehler <SQL_020 10052>:\r\n\r\nFehler bei Lesen Befunde!"},
    {"VAKO040", "Fehler <SQL_040 10072>:\r\n\r\nFehler bei Lesen Obj.Aufgaben!"},
    {"VAKO041", "Fehler <SQL_041 10094>:\r\n\r\nFehler bei Lesen Meldungen!"},
};

bool hatZeilen(db::Connection& c, const QString& sql, const QVariantList& binds, const char* fehler) {
    return mitFehler(fehler, [&] { return c.first(sql + QStringLiteral(" LIMIT 1"), binds).has_value(); });
}

// Whether costs, findings, tasks, completion records or order contents refer to the row.
bool hatAbhaengige(core::TDataModule01& dm, int n) {
    db::Connection& c = dm.db();
    const auto tab = [&](const char* t) { return core::spp::table(dm, QString::fromLatin1(t)); };
    if (hatZeilen(c, QStringLiteral("SELECT 1 FROM ") + tab("VAKO015") + QStringLiteral(" WHERE LfdNr_VAKO010=? OR LfdNr_VAKO010_A=?"),
                  {n, n}, "Fehler <SQL_015 10303>:\r\n\r\nFehler bei Lesen Obj.Kosten!"))
        return true;
    for (const Abhaengig& a : kAbhaengige)
        if (hatZeilen(c, QStringLiteral("SELECT 1 FROM ") + tab(a.tabelle) + QStringLiteral(" WHERE LfdNr_VAKO010=?"), {n}, a.fehler))
            return true;
    QString sql = QStringLiteral("SELECT 1 FROM ") + tab("VAKO051") + QStringLiteral(" WHERE LfdNr_VAKO010=?");
    QVariantList binds{n};
    if (dm.GlMandSys > 0) {
        sql += QStringLiteral(" AND LfdNr_VAKO001=?");
        binds << dm.GlLfdNr001;
    }
    return hatZeilen(c, sql, binds, "Fehler <SQL_051 10116>:\r\n\r\nFehler bei Lesen Aufträge!");
}

QString erstelltAm(const db::Row& r) { return platform::dateText(r.date(QStringLiteral("ErstDat"))); }
} // namespace

namespace {
// The statement of the deletion check for an objects table, with or without the tenant filter.
QString pruefText(core::TDataModule01& dm, const QString& t010, bool mandant) {
    const auto tab = [&](const char* t) { return core::spp::table(dm, QString::fromLatin1(t)); };
    // Its children in any state (removing the row would orphan deleted ones too), and, only without
    // children, whether another table names it.
    QString sql = QStringLiteral("SELECT (SELECT COUNT(*) FROM %1 WHERE Gruppe=? AND LfdNr<>?) AS Kinder,"
                                 " CASE WHEN EXISTS (SELECT 1 FROM %1 WHERE Gruppe=? AND LfdNr<>?) THEN 0"
                                 " WHEN EXISTS (SELECT 1 FROM %2 WHERE LfdNr_VAKO010=? OR LfdNr_VAKO010_A=?)")
                      .arg(t010, tab("VAKO015"));
    for (const Abhaengig& a : kAbhaengige)
        sql += QStringLiteral(" OR EXISTS (SELECT 1 FROM %1 WHERE LfdNr_VAKO010=?)").arg(tab(a.tabelle));
    sql += QStringLiteral(" OR EXISTS (SELECT 1 FROM %1 WHERE LfdNr_VAKO010=?").arg(tab("VAKO051"));
    if (mandant) sql += QStringLiteral(" AND LfdNr_VAKO001=?");
    return sql + QStringLiteral(") THEN 1 ELSE 0 END AS Abhaengig");
}
} // namespace

LoeschPruefung Check_Loeschen(core::TDataModule01& dm, int lfdNr) {
    const bool mandant = dm.GlMandSys > 0;
    QVariantList binds(10, lfdNr);
    if (mandant) binds << dm.GlLfdNr001;
    std::optional<db::Row> r;
    try {
        r = dm.db().first(pruefText(dm, core::spp::objectTable(dm), mandant), binds);
    } catch (const db::DbError&) {
        hatAbhaengige(dm, lfdNr);   // the read that fails names its table
        throw;
    }
    LoeschPruefung p;
    p.kinder = r->toInt(QStringLiteral("Kinder"));
    p.abhaengige = r->toInt(QStringLiteral("Abhaengig")) == 1;
    return p;
}

LoeschPlan loeschPlan(core::TDataModule01& dm, int lfdNr, bool nurPlaetze) {
    LoeschPlan p;
    if (dm.GlZ1 != 1 || kundenDb(dm)) return p;   // the command is off; nothing to say
    db::Connection& c = dm.db();
    const QString tab = core::spp::objectTable(dm);
    const auto r = c.first(QStringLiteral("SELECT * FROM ") + tab + QStringLiteral(" WHERE LfdNr=?"), {lfdNr});
    if (!r) {
        p.warnung = kSatzNichtGelesen + QString::number(lfdNr);
        return p;
    }
    p.lfdNr = lfdNr;
    p.objektArt = r->toInt(QStringLiteral("ObjektArt"));
    p.gruppe = r->toInt(QStringLiteral("Gruppe"));
    p.objektName = r->str(QStringLiteral("ObjektBezeichnung"));
    p.platzName = platzNameVon(c, tab, p.gruppe);
    if (p.objektArt == 0 && nurPlaetze) {
        p.warnung = kLagerplatzLoeschenHier;
        return p;
    }
    const bool platzArt = p.objektArt < 2;
    const QString titel = r->str(QStringLiteral("TreeTitle"));
    const QString erstellt = erstelltAm(*r);
    const LoeschPruefung pruefung = Check_Loeschen(dm, lfdNr);
    if (pruefung.entfernbar()) {
        p.art = LoeschPlan::Art::Entfernen;
        p.frage = QStringLiteral("Frage zum LÖSCHEN:\r\n\r\nWollen Sie das Objekt: \r\n>") + titel +
                  QStringLiteral("<\r\nErstellt am ") + erstellt + QStringLiteral(", wirklich LÖSCHEN");
        return p;
    }
    if (pruefung.kinder > 0) {
        p.warnung = QStringLiteral("Hinweis zum LÖSCHEN:\r\n\r\n") +
                    (platzArt ? QStringLiteral("Der Platz: ") : QStringLiteral("Das Gerät: ")) + QStringLiteral(" >") +
                    titel + QStringLiteral("<,\r\nerstellt am ") + erstellt + QStringLiteral("\r\nenthält -> ") +
                    QString::number(pruefung.kinder) +
                    QStringLiteral(" <- zugehörige Objekte. \r\n\r\nEine physikalische LÖSCHUNG kann nicht durchgeführt werden!"
                                   "\r\n\r\nBitte beachten Sie die weiteren Hinweise!");
    }
    p.art = LoeschPlan::Art::Kennzeichnen;
    p.frage = (platzArt ? QStringLiteral("LÖSCH-Kennzeichnung PLATZ:") : QStringLiteral("LÖSCH-Kennzeichnung Objekt:")) +
              QStringLiteral("\r\n\r\n") + (platzArt ? QStringLiteral("Platz") : QStringLiteral("Objekt")) +
              QStringLiteral(": >") + titel + QStringLiteral("<erstellt am ") + erstellt +
              QStringLiteral("\r\nmit allen zugehörigen Daten und eventuell zugehörigen Objekten auf den STATUS \"GELÖSCHT\" setzen?");
    return p;
}

namespace {
using core::Folge;
// What happens to the rows that name a removed playground or object. The blocking ones are those the
// deletion check asks for, and what hangs on them.
const core::Folgen kObjektFolgen = {
    {QStringLiteral("VAKO009"), Folge::Mitloeschen},   // additional entries
    {QStringLiteral("VAKO012"), Folge::Mitloeschen},   // site address
    {QStringLiteral("VAKO014"), Folge::Mitloeschen},   // hint for the inspection
    {QStringLiteral("VAKO016"), Folge::Mitloeschen},   // descriptions
    {QStringLiteral("VAKO017"), Folge::Mitloeschen},   // inspection intervals
    {QStringLiteral("VAKO018"), Folge::Mitloeschen},   // description lines
    {QStringLiteral("VAKO031"), Folge::Mitloeschen},   // meter readings
    {QStringLiteral("VAKO032"), Folge::Mitloeschen},   // plot numbers
    {QStringLiteral("VAKO011"), Folge::Loesen},        // record card: the customer's history stays
    {QStringLiteral("VAKO019"), Folge::Loesen},        // move history
    {QStringLiteral("VAKO052"), Folge::Loesen},        // register of produced reports
    {QStringLiteral("VAKO091"), Folge::Loesen},        // documents stay with the customer
    {QStringLiteral("VAKO010"), Folge::Sperrt},        // objects of the playground
    {QStringLiteral("VAKO015"), Folge::Sperrt},
    {QStringLiteral("VAKO020"), Folge::Sperrt},
    {QStringLiteral("VAKO021"), Folge::Sperrt},
    {QStringLiteral("VAKO040"), Folge::Sperrt},
    {QStringLiteral("VAKO041"), Folge::Sperrt},
    {QStringLiteral("VAKO042"), Folge::Sperrt},
    {QStringLiteral("VAKO051"), Folge::Sperrt},
};

// Takes the lock of the playground and then of row lfdNr (the playground itself or one of its objects) for
// the caller's transaction; false when the row is gone. `loeschen`: as a deletion takes it, after every write
// that named the row has ended.
bool sperreSatz(core::TDataModule01& dm, const QString& tab, int platz, int lfdNr, bool loeschen) {
    db::Connection& c = dm.db();
    core::sperreZumBewerten(c, tab, {platz});
    if (lfdNr != platz) core::sperrfolge(c, core::Sperre::Objekt, {lfdNr});
    return c.first(QStringLiteral("SELECT LfdNr FROM ") + tab + QStringLiteral(" WHERE LfdNr=?") +
                       (loeschen ? c.dialect().forDelete() : c.dialect().forUpdate()),
                   {lfdNr})
        .has_value();
}

// The pictures of a removed row, its sign picture and their thumbnails, into "geloescht" of the
// picture folder and of the local one.
void bilderWeg(core::TDataModule01& dm, int lfdNr) {
    const BildOrdnerPaar o = bildOrdnerDesObjekts(dm, lfdNr);   // where the form shows them from
    for (const QString& ordner : {o.bilder, o.lokal})
        if (!ordner.isEmpty()) verwaisteBilderWeg(dm, ordner, lfdNr);
}
} // namespace

core::WriteResult loescheObjekt(core::TDataModule01& dm, const LoeschPlan& plan) {
    if (plan.art == LoeschPlan::Art::Keine) return core::WriteResult::refused(plan.warnung);
    bool entfernt = false;
    const core::WriteResult w = core::guardWrite([&]() -> core::WriteResult {
        db::Connection& c = dm.db();
        const QString tab = core::spp::objectTable(dm);
        db::Transaction tx(c);
        const QString text = plan.objektArt < 2
            ? QStringLiteral(" PLATZ-Löschung | ") + plan.platzName
            : QStringLiteral(" OBJEKT-Löschung | ") + plan.platzName + QStringLiteral(" | ") + plan.objektName;
        // The playground first, then the row (the roll-up's order): an object added or moved under it, or a
        // finding written for it, waits until the deletion has ended and then finds the row gone.
        if (!sperreSatz(dm, tab, plan.objektArt < 2 ? plan.lfdNr : plan.gruppe, plan.lfdNr, plan.art == LoeschPlan::Art::Entfernen))
            return core::WriteResult::failed(kSatzNichtGelesen + QString::number(plan.lfdNr));
        // Another workstation may have hung something on the row since the question: then it is marked.
        if (plan.art == LoeschPlan::Art::Entfernen && core::regleVerweise(dm, QStringLiteral("VAKO010"), plan.lfdNr, kObjektFolgen).isEmpty()) {
            core::halt("objekt.loeschenGeprueft");
            // the entry stays in the customer's record card; its link to the removed row goes, as every
            // other link does, so a row that takes the number later shows none of it
            karteiEintrag(dm, text, plan.objektArt < 2 ? 0 : plan.gruppe, 0);
            const core::WriteResult w = core::deleteRow(dm, tab, plan.lfdNr);
            if (!w.ok()) return w;
            entfernt = true;
        } else {
            // the children stored now, under the locks: one moved away since the question stays, one added
            // since is marked with the rest
            QStringList kinder;
            core::Find_Children(dm, kinder, true, QLatin1Char('1'), 9, tab, plan.lfdNr);
            // every present child, wherever the list puts the row itself; the row last
            const QDateTime jetzt = QDateTime::currentDateTime();
            for (const QString& k : kinder)
                if (const int n = k.toInt(); n != plan.lfdNr) core::softDelete(dm, tab, n, jetzt);
            const auto satz = c.first(QStringLiteral("SELECT LoeDat FROM ") + tab + QStringLiteral(" WHERE LfdNr=?"), {plan.lfdNr});
            if (!satz) return core::WriteResult::failed(kSatzNichtGelesen + QString::number(plan.lfdNr));
            if (satz->isNull(QStringLiteral("LoeDat"))) core::softDelete(dm, tab, plan.lfdNr, jetzt);   // an earlier date stays
            karteiEintrag(dm, text, plan.gruppe, plan.lfdNr);
        }
        tx.commit();
        return core::WriteResult::saved(plan.lfdNr);
    });
    // The files go once the row is gone for good; files a kill leaves behind are cleared when the
    // number is taken again.
    if (w.ok() && entfernt) bilderWeg(dm, plan.lfdNr);
    return w;
}

// ---- undo of a deletion --------------------------------------------------------------------------

const QString kNichtGeloescht = QStringLiteral("LÖSCHUNG Rückgängig:\r\n\r\nDas Objekt ist nicht als gelöscht markiert.");

RueckgaengigPlan rueckgaengigPlan(core::TDataModule01& dm, int lfdNr) {
    RueckgaengigPlan p;
    db::Connection& c = dm.db();
    const QString tab = core::spp::objectTable(dm);
    const auto r = c.first(QStringLiteral("SELECT * FROM ") + tab + QStringLiteral(" WHERE LfdNr=?"), {lfdNr});
    if (!r || r->isNull(QStringLiteral("LoeDat"))) {
        p.hinweis = kNichtGeloescht;
        return p;
    }
    p.lfdNr = lfdNr;
    p.gruppe = r->toInt(QStringLiteral("Gruppe"));
    p.objektArt = r->toInt(QStringLiteral("ObjektArt"));
    p.platzName = platzNameVon(c, tab, p.gruppe);
    if (p.objektArt >= 2) p.objektName = r->str(QStringLiteral("ObjektBezeichnung"));
    QStringList alle;   // the row and everything below it, in any state
    core::Find_Children(dm, alle, true, QLatin1Char('0'), 9, tab, lfdNr);
    p.zeilen << lfdNr;
    for (const QString& s : alle)
        if (const int n = s.toInt(); n != lfdNr) p.zeilen << n;
    const qsizetype weitere = p.zeilen.size() - 1;
    p.frage = QStringLiteral("Aufhebung der Löschung:\r\n\r\nSoll die Löschung des Objekts vom:\r\n  >") +
              platform::dateText(r->date(QStringLiteral("LoeDat"))) + QStringLiteral("<\r\n");
    if (weitere > 0)
        p.frage += QStringLiteral("incl. ") + QString::number(weitere) +
                   (weitere == 1 ? QStringLiteral(" zugehörigen Objekt") : QStringLiteral(" zugehörigen Objekten")) +
                   QStringLiteral("\r\n");
    p.frage += QStringLiteral("\r\nRÜCKGÄNGIG gemacht werden?");
    return p;
}

RueckgaengigErgebnis loeschungRueckgaengig(core::TDataModule01& dm, const RueckgaengigPlan& plan) {
    RueckgaengigErgebnis e;
    if (!plan.moeglich()) {
        static_cast<core::WriteResult&>(e) = core::WriteResult::refused(plan.hinweis);
        return e;
    }
    const QString tab = core::spp::objectTable(dm);
    bool dauerhaft = false;
    core::ObjektStatusErgebnis bewertung;
    static_cast<core::WriteResult&>(e) = core::guardWrite([&]() -> core::WriteResult {
        db::Connection& c = dm.db();
        db::Transaction tx(c);
        // Asked again under the lock: the same undo on another workstation meanwhile leaves nothing to undo.
        if (!sperreSatz(dm, tab, plan.objektArt < 2 ? plan.lfdNr : plan.gruppe, plan.lfdNr, false))
            return core::WriteResult::failed(kSatzNichtGelesen + QString::number(plan.lfdNr));
        if (!c.first(QStringLiteral("SELECT LfdNr FROM ") + tab + QStringLiteral(" WHERE LfdNr=? AND LoeDat IS NOT NULL"), {plan.lfdNr}))
            return core::WriteResult::refused(kNichtGeloescht);
        core::halt("objekt.rueckgaengigGeprueft");
        const qsizetype weitere = plan.zeilen.size() - 1;
        for (const int n : plan.zeilen) {
            const auto satz = c.first(QStringLiteral("SELECT Dauer_Entf, ObjektBezeichnung FROM ") + tab + QStringLiteral(" WHERE LfdNr=?"), {n});
            if (!satz) return core::WriteResult::failed(kSatzNichtGelesen + QString::number(n));
            dauerhaft = dauerhaft || satz->toInt(QStringLiteral("Dauer_Entf")) == 9;
            c.execute(QStringLiteral("UPDATE ") + tab + QStringLiteral(" SET LoeKenn=NULL, LoeDat=NULL, Dauer_Entf=NULL WHERE LfdNr=?"), {n});
            Reorg_020_040(dm, false, n);
            const QString text = n == plan.lfdNr && plan.objektArt < 2
                ? QStringLiteral(" Löschung AUFGEHOBEN | ") + plan.platzName + QStringLiteral(" (") + QString::number(weitere) + QStringLiteral(")")
                // each object's entry names that object
                : QStringLiteral(" Löschung AUFGEHOBEN | ") + satz->str(QStringLiteral("ObjektBezeichnung")) + core::klammerZusatz(plan.platzName) +
                      QStringLiteral(" | LfdNr ") + QString::number(n);
            karteiEintrag(dm, text, plan.gruppe, n);
        }
        // a permanent removal taken back rates the playground again, in the same transaction
        if (dauerhaft)
            bewertung = core::bewertePlaetzeImSchreiben(dm, tab, core::spp::table(dm, QStringLiteral("VAKO020")),
                                                        {plan.objektArt < 2 ? plan.lfdNr : plan.gruppe});
        tx.commit();
        return core::WriteResult::saved(plan.lfdNr);
    });
    if (!e.ok()) return e;
    dm.GlModify = true;
    if (dauerhaft) {
        e.neubewertet = true;
        core::meldeAnpassung(bewertung);
    }
    return e;
}

// ---- undelete of the main tab --------------------------------------------------------------------

const QString kEntloeschenFrage = QStringLiteral(
    "ENT-LÖSCHEN:\r\n\r\nSie sind dabei den gelöschten Datensatz wieder zu aktivieren.\r\nWollen Sie die Löschung aufheben?");

QString entloeschenFehler(int gruppe, int lfdNr, const QString& name) {
    return QStringLiteral("Ent-Lösch-fehler:\r\n\r\nDer ObjektDatensatz zum Datensatz:\r\n%1/%2").arg(gruppe).arg(lfdNr) + name +
           QStringLiteral("\r\nkonnte NICHT entlöscht werden.");
}

core::WriteResult entloescheSatz(core::TDataModule01& dm, int lfdNr) {
    int gruppe = 0;
    QString name;
    bool geloescht = false;
    const core::WriteResult w = core::guardWrite([&]() -> core::WriteResult {
        db::Connection& c = dm.db();
        const QString tab = core::spp::objectTable(dm);
        db::Transaction tx(c);
        const auto r = c.first(QStringLiteral("SELECT Gruppe, ObjektBezeichnung, LoeDat FROM ") + tab + QStringLiteral(" WHERE LfdNr=?"), {lfdNr});
        if (!r) return core::WriteResult::failed(QString());
        gruppe = r->toInt(QStringLiteral("Gruppe"));
        name = r->str(QStringLiteral("ObjektBezeichnung"));
        geloescht = !r->isNull(QStringLiteral("LoeDat"));
        if (!geloescht) return core::WriteResult::refused(QString());
        c.execute(QStringLiteral("UPDATE ") + tab + QStringLiteral(" SET LoeDat=NULL, LoeKenn=NULL, AendDat=?, AendKenn=? WHERE LfdNr=?"),
                  {QDateTime::currentDateTime(), core::ersteZeichen(dm.GlNKz, 16), lfdNr});
        tx.commit();
        return core::WriteResult::saved(lfdNr);
    });
    if (w.isFailed()) return core::WriteResult::failed(entloeschenFehler(gruppe, lfdNr, name));
    if (w.ok()) dm.GlModify = true;
    return w;
}

} // namespace playgrounds
