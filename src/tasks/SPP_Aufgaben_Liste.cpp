/*
 * Produces one task list: it registers the list in VAKO052, lays the tasks out by trade,
 * playground, object and finding, writes the PDF files, and finally either completes the register
 * row or deletes it. The constructor reads the firm data and describes the report; registrieren
 * then supplies the number from which the names are made, and abschliessen or verwerfen ends the
 * run. Between these the row is marked "vor Druck" and held by g_laufend, on PostgreSQL also by an
 * advisory lock, so that other runs leave it alone. loslassen gives up that hold, and the
 * destructor calls it too. One ppReport1 serves screen and files, so the methods that change its
 * rows or title have to put them right again.
 */
#include "tasks/SPP_Aufgaben_Liste.h"
#include "core/Feldlaenge.h"

#include "core/AnzeigeText.h"
#include "core/BerichtsAblage.h"
#include "core/BildAblage.h"
#include "core/DataModule.h"
#include "core/Fehlerklassen.h"
#include "core/Haltepunkt.h"
#include "core/ITB_Func.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/a_VAKO_Lookups.h"
#include "core/a_ZFkt_Bilder.h"
#include "db/Conditions.h"
#include "db/Resolver.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "report/Output.h"
#include "tasks/SPP_Monitoring_Liste.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMutex>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

namespace tasks {

const QString kRegisterFehler =
    QStringLiteral("FEHLER Aufgabenliste: <QryReWr_052>\r\n\r\nDie Aufgabenliste wurde NICHT protokolliert.");
const QString kBuchenFehler = QStringLiteral("FEHLER Aufgaben Buchen: <QryReWr_040>\r\n\r\nDie Aufgaben wurden NICHT gebucht.");
const QString kObjektDatenFehler = QStringLiteral(
    "Objekt-Stammdaten-Fehler\r\n\r\nDie erforderlichen Objekt-Stammdaten können nicht gelesen werden <SPP_A_002>!");
const QString kFirmenDatenFehler = QStringLiteral(
    "Firmen-Stammdaten-Fehler\r\n\r\nDie erforderlichen Firmen-Stammdaten können nicht gelesen werden <Re_001>!");
const QString kPdfFrageListe = QStringLiteral(
    "Aufgaben-Listenerstellung:\r\n\r\nSoll die Aufgaben-Liste auch ohne Druck als \"PDF-Datei\" erstellt werden?");
const QString kBuchenFrage = QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSollen die gedruckten Aufgaben GEBUCHT werden?");

QString dateiNamensTeil(const QString& text) {
    // a name part also loses blanks, dashes and dots: they separate the parts of a list's name
    QString out = dateiNameOhneSonderzeichen(text);
    // The dash stands last in the class and so means itself, not a range: "Tief-Bau 2.0" becomes
    // "TiefBau20".
    out.remove(QRegularExpression(QStringLiteral("[ .-]")));
    return out;
}

// Derives every name of a list from the same number and time, so they can be matched with each
// other. Tenant "12" and number 345 give a basis of AL_000012_345_ followed by the stamp; a tenant
// longer than six characters is kept whole. kennung uses dots where basis uses underscores.
ListenNamen listenNamen(const QString& mandant, int nr, const QDateTime& zeit, const QString& gewerk, const QString& name) {
    ListenNamen n;
    const QString nummer = QString::number(nr);
    n.stempel = zeit.toString(QStringLiteral("yyyyMMddHHmm"));
    n.atrNrS = zeit.toString(QStringLiteral("yyMMdd")) + QLatin1Char('.') + nummer;
    n.basis = QStringLiteral("AL_") + mandant.trimmed().rightJustified(6, QLatin1Char('0')) + QLatin1Char('_') + nummer +
              QLatin1Char('_') + n.stempel;
    // The trade goes into the name; the person's or firm's name steps in only when the trade is
    // blank.
    const QString wer = gewerk.trimmed().isEmpty() ? name.trimmed() : gewerk.trimmed();
    // Tested after cleaning: a text made up of removed characters only would otherwise leave a
    // trailing underscore.
    n.voll = dateiNamensTeil(wer).isEmpty() ? n.basis : n.basis + QLatin1Char('_') + dateiNamensTeil(wer);
    n.kennung = QStringLiteral("AL.") + nummer + QLatin1Char('.') + n.stempel;
    return n;
}

namespace {

QString feld(const report::Context& c, const char* name) { return c.str(QLatin1String(name)).trimmed(); }

// Blank parts vanish together with their separator: trade "Tiefbau" without a name gives
// "Tiefbau", not "Tiefbau - ".
QString zeilenText(const QStringList& teile, const QString& trenner) {
    QString out;
    for (const QString& t : teile) {
        if (t.trimmed().isEmpty()) continue;
        if (!out.isEmpty()) out += trenner;
        out += t.trimmed();
    }
    return out;
}

// Location line of a playground: its location, then street, postcode and town of its site, then the district.
QString platzOrt(const db::Row& r) {
    // The separator is put in only when something already stands before it. "Park", "Ring 1",
    // "12345" and "Stadt" give "Park Ring 1, 12345 Stadt"; without location and street the line
    // begins with the postcode.
    QString ort = r.str(QStringLiteral("P_Standort")).trimmed();
    auto anfuegen = [&ort](const QString& trenner, const QString& wert) {
        if (wert.trimmed().isEmpty()) return;
        if (!ort.isEmpty()) ort += trenner;
        ort += wert.trimmed();
    };
    anfuegen(QStringLiteral(" "), r.str(QStringLiteral("Adr_Strasse")));
    anfuegen(QStringLiteral(", "), r.str(QStringLiteral("Adr_PLZ")));
    anfuegen(QStringLiteral(" "), r.str(QStringLiteral("Adr_Ort")));
    if (!r.str(QStringLiteral("P_OT")).trimmed().isEmpty()) ort += QStringLiteral(" - ") + r.str(QStringLiteral("P_OT")).trimmed();
    return ort;
}

// A register row "vor Druck" belongs to a run under way while the run holds it: in this process by the
// list below, on PostgreSQL also by a lock of the run's session (the first key is this constant, the
// second the row's number), which goes with the session when a stopped program's connection ends.
// Rows no run holds are what a stopped run left.
constexpr int kLaufSperre = 52040;
// Guards g_laufend, which all lists of this process share; each access to the set has to take it.
QMutex g_laufMutex;
QSet<QPair<QString, int>> g_laufend;   // register table and row of the runs of this process

// Returns a copy, so the mutex is free again before the caller starts its database work.
QList<int> laufendeZeilen(const QString& tabelle) {
    QMutexLocker l(&g_laufMutex);
    QList<int> out;
    for (const auto& z : std::as_const(g_laufend))
        if (z.first == tabelle) out << z.second;
    return out;
}

// Deletes the tenant's rows "vor Druck" that no run holds, inside the registering transaction.
void resteRegeln(db::Connection& c, const QString& t052, int mandant) {
    db::Conditions w(c.dialect());
    // All these marks must hold together: order number "0", a title ending in ": vor Druck" and no
    // LfdNr_VAKO061. A completed list has lost the first two and can no longer match.
    w.equals(QStringLiteral("r.Mandant"), mandant).equals(QStringLiteral("r.AtrNrS"), QStringLiteral("0"));
    w.add(QStringLiteral("r.TreeTitle LIKE ?"), {QStringLiteral("%: vor Druck")}).isNull(QStringLiteral("r.LfdNr_VAKO061"));
    const QList<int> laufend = laufendeZeilen(t052);
    // Left out when no run is active, since there would be nothing to put into the IN list.
    if (!laufend.isEmpty()) {
        db::Conditions eigene(c.dialect());
        eigene.in(QStringLiteral("r.LfdNr"), laufend);
        w.add(QStringLiteral("NOT (") + eigene.text() + QLatin1Char(')'), eigene.binds());
    }
    // Sees the runs of other programs, which g_laufend cannot know. PostgreSQL lists a lock taken
    // with two integer keys under objsubid 2, the first key in classid and the second in objid;
    // hence the comparison with kLaufSperre and the row's number.
    if (c.engine() == db::Engine::PostgreSQL)
        w.add(QStringLiteral("NOT EXISTS (SELECT 1 FROM pg_locks l WHERE l.locktype='advisory' AND l.objsubid=2 "
                             "AND l.classid=CAST(? AS INTEGER)::oid AND l.objid=r.LfdNr::oid)"),
              {kLaufSperre});
    c.execute(QStringLiteral("DELETE FROM ") + t052 + QStringLiteral(" AS r") + w.where(), w.binds());
}

// classes 0 to 6 get a light, the others none
QColor ampelFarbe(int klasse) { return klasse >= 0 && klasse <= 6 ? core::ampelFarbe(core::ampel(klasse)) : QColor(); }

// The trade as pdfSchreiben compares it: blanks around it do not start a new file.
QString gewerkSchluessel(const db::Row& r) { return r.str(QStringLiteral("Gewerk")).trimmed(); }

} // namespace

// Takes over the rows and builds the report description, but registers nothing: until registrieren
// has succeeded there is no list number and the names are empty. Missing firm or playground data
// is reported and the list is built all the same.
TFrmSPP_Aufgaben_Liste::TFrmSPP_Aufgaben_Liste(core::TDataModule01& dm, QChar u_vart, int u_sort, const QString& u_prf_dat_von,
                                               const QString& u_prf_dat_bis, const QString&, int u_objekt_nr,
                                               db::Rows aufgaben, const QDateTime& jetzt)
    : dm_(dm), vart_(u_vart), sort_(u_sort), von_(u_prf_dat_von), bis_(u_prf_dat_bis), objektNr_(u_objekt_nr),
      rows_(std::move(aufgaben)), jetzt_(jetzt) {
    const db::Rows firma = core::SQL_VAKO013(dm_, dm_.GlFirmenNr);
    if (firma.isEmpty()) {
        platform::MessageService::error(kFirmenDatenFehler);
    } else {
        firma1_ = firma.last().str(QStringLiteral("Name1")).trimmed();
        firma2_ = firma.last().str(QStringLiteral("Name2")).trimmed();
    }
    // the playground data came with the tasks; one box per list for those that could not be read
    for (const db::Row& r : rows_) {
        // P_LfdNr is null when no playground was found for the task. The loop stops at the first
        // such row, so ten of them still give one message.
        if (!r.isNull(QStringLiteral("P_LfdNr"))) continue;
        platform::MessageService::error(kObjektDatenFehler);
        break;
    }
    aufbauen();
}

// Gives up the hold but does not delete the row: if it still says "vor Druck", a later run clears
// it away in resteRegeln.
TFrmSPP_Aufgaben_Liste::~TFrmSPP_Aufgaben_Liste() { loslassen(); }

// Clears leftovers, inserts the provisional row, marks it as held and commits, in that order and
// in one transaction. Only afterwards is the number known from which the names come. On failure
// the marks set so far are taken back and the names stay as they were.
core::WriteResult TFrmSPP_Aufgaben_Liste::registrieren() {
    // A second call on the same object first lets go of the row from the first one; otherwise that
    // row would count as running for as long as the process lives.
    loslassen();
    // The ending must stay the same as in the LIKE pattern of resteRegeln, or abandoned rows would
    // no longer be found.
    li_name = jetzt_.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(": vor Druck");
    core::Record rec{{QStringLiteral("Mandant"), core::mandantNr(dm_)},
                     {QStringLiteral("TreeTitle"), li_name},
                     {QStringLiteral("LfdNr_VAKO001"), dm_.GlLfdNr001},
                     {QStringLiteral("AtrNrS"), QStringLiteral("0")}};
    db::Connection& c = dm_.db();
    const QString t052 = db::Resolver(c).table(QStringLiteral("VAKO052"));
    const bool pg = c.engine() == db::Engine::PostgreSQL;
    // These two record how far the run got, so that the error path undoes just the steps that
    // happened. 0 means not done.
    qint64 gesperrt = 0;
    int gemerkt = 0;
    const core::WriteResult w = core::guardWrite([&] {
        db::Transaction tx(c);
        core::halt("aufgabenliste.anweisung");
        resteRegeln(c, t052, core::mandantNr(dm_));
        core::halt("aufgabenliste.anweisung");
        const core::WriteResult r = core::postRow(dm_, QStringLiteral("VAKO052"), rec, core::PostMode::Insert);
        if (!r.ok()) return r;
        {
            // known as running before the commit: another run of this program never takes it for a leftover
            QMutexLocker l(&g_laufMutex);
            g_laufend.insert({t052, int(r.key)});
            gemerkt = int(r.key);
        }
        if (pg) {
            // taken before the row is seen by others: no other run ever finds it unheld
            core::halt("aufgabenliste.anweisung");
            // A session lock, not a transaction lock: it has to last beyond the commit until
            // loslassen. For the same reason a rollback does not release it, and the error path
            // below must.
            c.scalar(QStringLiteral("SELECT pg_advisory_lock(CAST(? AS INTEGER), CAST(? AS INTEGER))"), {kLaufSperre, r.key});
            gesperrt = r.key;
        }
        core::halt("aufgabenliste.anweisung");
        tx.commit();
        return r;
    });
    if (!w.ok()) {
        if (gemerkt > 0) {
            QMutexLocker l(&g_laufMutex);
            g_laufend.remove({t052, gemerkt});
        }
        if (gesperrt > 0) {
            // A failed unlock is swallowed so that the caller gets w, the error that ended the
            // registration.
            try {
                c.scalar(QStringLiteral("SELECT pg_advisory_unlock(CAST(? AS INTEGER), CAST(? AS INTEGER))"), {kLaufSperre, gesperrt});
            } catch (const db::DbError&) {
            }
        }
        return w;
    }
    // the number of this list's own row, never the table's highest (another workstation may have inserted since)
    i_lfdnr052 = int(w.key);
    // Non-empty means that this object holds a row. The table name is kept because it is part of
    // the key in g_laufend and must be the same when the entry is removed.
    gehalten_ = t052;
    const db::Row erste = rows_.isEmpty() ? db::Row() : rows_.first();
    // The first row names the whole list; pdfSchreiben uses this name for the first trade's file.
    namen = listenNamen(dm_.GlMandant, i_lfdnr052, jetzt_, erste.str(QStringLiteral("Gewerk")), erste.str(QStringLiteral("Name")));
    s_aufg_atrnr = namen.atrNrS;
    li_name_dru = namen.basis;
    ppReport1.setTitle(namen.voll);
    return w;
}

// The row is no longer this run's: made final or deleted, or left for the next run to settle.
void TFrmSPP_Aufgaben_Liste::loslassen() {
    // Makes repeated calls harmless: after the first one there is nothing left to release, so the
    // destructor may follow abschliessen or verwerfen.
    if (gehalten_.isEmpty()) return;
    {
        QMutexLocker l(&g_laufMutex);
        g_laufend.remove({gehalten_, i_lfdnr052});
    }
    gehalten_.clear();
    db::Connection& c = dm_.db();
    // Other engines took no lock, and with a closed connection the session has ended and its locks
    // with it.
    if (c.engine() != db::Engine::PostgreSQL || !c.isOpen()) return;
    try {
        c.scalar(QStringLiteral("SELECT pg_advisory_unlock(CAST(? AS INTEGER), CAST(? AS INTEGER))"), {kLaufSperre, i_lfdnr052});
    } catch (const db::DbError&) {
    }
}

// Only a list of kind 'A' with access level 99 leads to the question whether to book.
bool TFrmSPP_Aufgaben_Liste::buchenFragen() const { return vart_ == QLatin1Char('A') && dm_.GlZugriff == 99; }

// Completes the register row and, if asked, books the tasks in the same transaction: either the
// list is final and its tasks carry its number, or neither is stored. It needs a successful
// registrieren before it.
core::WriteResult TFrmSPP_Aufgaben_Liste::abschliessen(bool buchen) {
    if (i_lfdnr052 <= 0) return core::WriteResult::failed(kRegisterFehler);
    const core::WriteResult w = core::guardWrite([&] {
        db::Connection& c = dm_.db();
        db::Resolver r(c);
        db::Transaction tx(c);
        core::halt("aufgabenliste.anweisung");
        // The new title and order number remove the marks resteRegeln looks for, so the row is
        // protected from clearing even after the hold is gone. Gruppe receives the row's own
        // number.
        const int n = c.execute(QStringLiteral("UPDATE ") + r.table(QStringLiteral("VAKO052")) +
                                    QStringLiteral(" SET Gruppe=?, TreeTitle=?, AtrNrS=?, AendDat=?, AendKenn=? WHERE LfdNr=?"),
                                {i_lfdnr052, namen.voll, namen.atrNrS, QDateTime::currentDateTime(), core::ersteZeichen(dm_.GlNKz, 16), i_lfdnr052});
        // No row changed means that the register row no longer exists. Leaving here without a
        // commit keeps tasks from being booked to a list that is not registered.
        if (n == 0) return core::WriteResult::failed(kRegisterFehler);
        if (buchen) {
            const QString sql = QStringLiteral("UPDATE ") + r.table(QStringLiteral("VAKO040")) +
                                QStringLiteral(" SET Druck_Datum=?, Atr_Datum=?, Atr_Nummer=? WHERE Mandant=? AND LfdNr=?");
            const QDate heute = QDate::currentDate();
            for (const db::Row& a : rows_) {
                core::halt("aufgabenliste.anweisung");
                // LfdNr in these rows is the task's own number, and Atr_Nummer receives the
                // register number as text, not the longer atrNrS.
                c.execute(sql, {heute, heute, QString::number(i_lfdnr052), core::mandantNr(dm_), a.toInt(QStringLiteral("LfdNr"))});
            }
        }
        core::halt("aufgabenliste.anweisung");
        tx.commit();
        return core::WriteResult::saved(i_lfdnr052);
    });
    // Released only once the final state is stored. After a failure the row stays held, so the
    // call can be repeated or the row discarded with verwerfen.
    if (w.ok()) {
        b_vako052 = true;
        li_name = namen.voll;
        loslassen();
    }
    return w;
}

// Withdraws the registration. With nothing registered it reports success, so a caller need not
// check first.
core::WriteResult TFrmSPP_Aufgaben_Liste::verwerfen() {
    if (i_lfdnr052 <= 0) return core::WriteResult::saved();
    core::halt("aufgabenliste.anweisung");
    const core::WriteResult w = core::deleteRow(dm_, QStringLiteral("VAKO052"), i_lfdnr052);
    if (w.ok()) {
        // Must come before the number is cleared: loslassen uses i_lfdnr052 as the key of the lock
        // and of the g_laufend entry. If the delete fails, number and hold both remain.
        loslassen();
        i_lfdnr052 = 0;
    }
    return w;
}

QString TFrmSPP_Aufgaben_Liste::zeitraumZeile() const {
    if (!von_.trimmed().isEmpty()) {
        QString z = QStringLiteral("Aufgaben vom: ") + von_.trimmed();
        // Equal bounds are printed once: a list for a single day shows that day without "bis".
        if (!bis_.trimmed().isEmpty() && bis_.trimmed() != von_.trimmed()) z += QStringLiteral(" bis ") + bis_.trimmed();
        return z;
    }
    if (!bis_.trimmed().isEmpty()) return QStringLiteral("Aufgaben bis ") + bis_.trimmed();
    return QStringLiteral("Aufgaben: alle offenen Aufgaben");
}

QStringList TFrmSPP_Aufgaben_Liste::titelZeilen(const db::Row& r) const {
    const QString gewerk = r.str(QStringLiteral("Gewerk")).trimmed();
    // Returns three lines, which the list head picks by position. Sort 0 puts the trade on top;
    // the other sorts depend on whether the list covers one playground or, with objektNr_ 0, all
    // of them.
    if (sort_ == 0) {
        return {gewerk, r.str(QStringLiteral("Name")).trimmed(),
                objektNr_ == 0 ? QStringLiteral("Aufgaben-Liste für Ausführende") : r.str(QStringLiteral("P_Bez")).trimmed()};
    }
    if (objektNr_ == 0) return {QStringLiteral("Gewerk: ") + gewerk, QStringLiteral("Sammel-Liste"), QString()};
    return {r.str(QStringLiteral("P_Bez")).trimmed() + core::klammerZusatz(r.str(QStringLiteral("P_Klasse"))),
            r.str(QStringLiteral("P_Standort")).trimmed(), QStringLiteral("Spielplatz-Nr: ") + r.str(QStringLiteral("P_IdNr")).trimmed()};
}

// A picture by the one picture rule: the folders of the object's customer first, then where pictures
// were kept before it (the active customer's folder, the store itself).
QImage TFrmSPP_Aufgaben_Liste::bild(const QString& name, int kunde) {
    if (name.trimmed().isEmpty()) return {};
    // The customer belongs to the key because the same file name can lead to a different picture
    // in another customer's folders.
    const QString schluessel = QString::number(kunde) + QLatin1Char('|') + name;
    auto it = bilder_.constFind(schluessel);
    if (it != bilder_.constEnd()) return *it;
    QImage img;
    const QStringList ordner = core::bildOrdnerSuche(dm_, dm_.paths.sTableDirPic, kunde);
    // Runs parallel to ordner; value(i) below yields an empty text where this list is shorter,
    // while at(i) would go out of range.
    const QStringList lokal = core::bildOrdnerSuche(dm_, dm_.paths.sTableDirPic_Lok, kunde);
    // Ends with the first picture that really loads: a file that is found but cannot be loaded
    // does not stop the search.
    for (qsizetype i = 0; i < ordner.size() && img.isNull(); ++i) {
        const QString datei = core::Bild_Einlesen(ordner.at(i), lokal.value(i), name.trimmed(), false);
        if (!datei.isEmpty()) img = core::bildLaden(dm_, datei);
    }
    // A failed search is stored as well, as a null image, so a missing picture costs the folder
    // search only once per list.
    bilder_.insert(schluessel, img);
    return img;
}

// Describes the report once; the texts are lambdas that run during layout. That is why namen can
// be used here although registrieren fills it later. Because they capture this, the object must
// stay at its address while ppReport1 is in use.
void TFrmSPP_Aufgaben_Liste::aufbauen() {
    report::Report& r = ppReport1;
    r.setTitle(QStringLiteral("Aufgabenliste")).setAuthor(QStringLiteral("QVX"));
    r.setPage(QPageSize::A4, QPageLayout::Portrait).setMargins(6.35).setFont(QFont(QStringLiteral("Arial"), 9));

    // list head: every trade starts a new page and a new file
    report::Group& g = r.groupBy(QStringLiteral("Gewerk")).newPage();
    report::Band& h = g.header().height(52);
    h.pictureFile({150, 0, 44, 14}, [this](const report::Context&) { return dm_.logoFile(); })
        .keepAspect(true)
        .visibleIf([this](const report::Context&) { return QFileInfo::exists(dm_.logoFile()); });
    h.text({0, 0, 140, 7}, [this](const report::Context&) { return firma1_; }).size(14).bold();
    h.text({0, 7, 140, 6}, [this](const report::Context&) { return firma2_; }).size(11);
    h.text({0, 15, 24, 5}, QStringLiteral("Listen-Nr:")).bold();
    h.text({24, 15, 50, 5}, [this](const report::Context&) { return namen.kennung; });
    h.text({76, 15, 24, 5}, QStringLiteral("Auftrags-Nr.")).bold();
    h.text({100, 15, 30, 5}, [this](const report::Context&) { return namen.atrNrS; });
    h.text({140, 15, 14, 5}, QStringLiteral("Datum:")).bold();
    h.text({154, 15, 40, 5}, [this](const report::Context&) {
        return dm_.GlHeute.isEmpty() ? platform::dateText(QDate::currentDate()) : dm_.GlHeute;
    });
    h.text({0, 21, 80, 6}, QStringLiteral("Aufgaben-Liste")).size(12).bold();
    h.rule(27.5, 0.3);
    // Makes one text source for each title line; i is captured by value because the lambdas
    // outlive this call.
    auto titel = [this](int i) {
        return [this, i](const report::Context& c) { return titelZeilen(c).value(i); };
    };
    h.text({0, 29, 0, 6}, titel(0)).size(12).bold();
    h.text({0, 35, 0, 5}, titel(1)).size(10);
    h.text({0, 40, 0, 5}, titel(2)).size(10);
    h.text({0, 45.5, 0, 5}, [this](const report::Context&) { return zeitraumZeile(); }).italic();

    // playground
    report::Band& p = r.groupBy(QStringLiteral("LfdNr_VAKO010_A")).header().height(12);
    p.shade({0, 0.5, 0, 11}, QColor(0xEE, 0xEE, 0xEE));
    // The same null test as in the constructor: besides the message box, the affected playground
    // shows a substitute text and "?" as its number.
    auto platzDa = [](const report::Context& c) { return !c.isNull(QStringLiteral("P_LfdNr")); };
    p.text({1, 1, 140, 5}, [platzDa](const report::Context& c) {
         if (!platzDa(c)) return QStringLiteral("Objektdaten können nicht gelesen werden");
         return feld(c, "P_Bez") + core::klammerZusatz(feld(c, "P_Klasse"));
     }).bold().size(10);
    p.text({145, 1, 14, 5}, QStringLiteral("IdNr.:"));
    p.text({159, 1, 35, 5}, [platzDa](const report::Context& c) { return platzDa(c) ? feld(c, "P_IdNr") : QStringLiteral("?"); });
    p.text({1, 6.5, 0, 5}, [platzDa](const report::Context& c) { return platzDa(c) ? platzOrt(c) : QString(); });

    // object
    report::Band& o = r.groupBy(QStringLiteral("LfdNr_VAKO010")).header().height(11);
    o.text({3, 1, 140, 5}, [](const report::Context& c) { return feld(c, "O_Bez"); }).bold();
    o.text({145, 1, 14, 5}, QStringLiteral("IdNr.:"));
    o.text({159, 1, 35, 5}, [](const report::Context& c) { return feld(c, "O_IdNr"); });
    o.text({3, 6, 140, 5}, [](const report::Context& c) {
        return feld(c, "O_Standort").isEmpty() ? QString() : QStringLiteral("Standort: ") + feld(c, "O_Standort");
    });

    // finding with its traffic light
    report::Band& b = r.groupBy(QStringLiteral("LfdNr_VAKO020")).header().height(18);
    // B_LfdNr is null when the task has no readable finding; the texts of this band then change to
    // a notice or stay empty.
    auto befundDa = [](const report::Context& c) { return !c.isNull(QStringLiteral("B_LfdNr")); };
    b.text({3, 1, 16, 5}, QStringLiteral("Befund:")).bold();
    b.text({20, 1, 174, 5}, [befundDa](const report::Context& c) {
         return befundDa(c) ? feld(c, "B_Kurztext") : QStringLiteral("keinen zur Aufgabe gehörigen Befund gefunden.");
     }).bold();
    b.text({20, 6.5, 174, 0}, [befundDa](const report::Context& c) { return befundDa(c) ? feld(c, "Befund1") : QString(); }).grow();
    // Object and finding number in small print, as in 57/310, so that a printed entry can be
    // traced to its rows.
    b.text({3, 6.5, 16, 5}, [](const report::Context& c) { return feld(c, "LfdNr_VAKO010") + QLatin1Char('/') + feld(c, "LfdNr_VAKO020"); })
        .size(7);
    b.custom({3, 12, 5, 5}, [](QPainter& painter, const QRectF& rect, const report::Context& c) {
        if (c.isNull(QStringLiteral("B_LfdNr"))) return;
        // A class outside 0 to 6 gives an invalid colour, and the circle is then left out instead
        // of being drawn in a default one.
        const QColor farbe = ampelFarbe(c.toInt(QStringLiteral("B_FK")));
        if (!farbe.isValid()) return;
        painter.setPen(Qt::NoPen);
        painter.setBrush(farbe);
        painter.drawEllipse(rect);
    });
    // the pictures of finding and object below it, only when one of them loads: no empty room per finding
    report::Band& bb = r.groupBy(QStringLiteral("LfdNr_VAKO020")).header().height(34);
    // Asks for the pictures before they are placed; this costs little, because bild keeps each
    // result and the picture calls below get it from the cache. One loadable picture is enough to
    // show the band.
    bb.visibleIf([this](const report::Context& c) {
        const int k = c.toInt(QStringLiteral("O_Kunde"));
        return !bild(c.str(QStringLiteral("B_Bild")), k).isNull() || !bild(c.str(QStringLiteral("O_BildNr")), k).isNull();
    });
    bb.picture({20, 1, 44, 32}, [this](const report::Context& c) { return bild(c.str(QStringLiteral("B_Bild")), c.toInt(QStringLiteral("O_Kunde"))); });
    bb.picture({68, 1, 44, 32}, [this](const report::Context& c) { return bild(c.str(QStringLiteral("O_BildNr")), c.toInt(QStringLiteral("O_Kunde"))); });

    // task
    report::Band& d = r.detail().height(14);
    d.text({6, 1, 16, 5}, QStringLiteral("Auftrag:"));
    d.text({22, 1, 16, 5}, [](const report::Context& c) { return feld(c, "LfdNr"); }).bold();
    // Trade and name share one field, and zeilenText drops the dash when either is blank.
    d.text({38, 1, 8, 5}, QStringLiteral("an: "));
    d.text({46, 1, 84, 5}, [](const report::Context& c) {
        return zeilenText({feld(c, "Gewerk"), feld(c, "Name")}, QStringLiteral(" - "));
    });
    d.text({132, 1, 14, 5}, QStringLiteral("Termin:"));
    d.text({146, 1, 20, 5}, [](const report::Context& c) { return platform::dateText(c.date(QStringLiteral("Termin"))); });
    d.text({168, 1, 17, 5}, QStringLiteral("Priorität:"));
    d.text({185, 1, 9, 5}, [](const report::Context& c) { return feld(c, "Prioritaet"); });
    d.text({22, 6.5, 172, 5}, [](const report::Context& c) { return feld(c, "Kurztext"); }).bold();
    // the description grows; nothing is placed below it
    d.text({22, 12, 172, 0}, [](const report::Context& c) { return feld(c, "Aufgabe"); }).grow();

    r.pageFooter().height(8);
    r.pageFooter().text({0, 1, 150, 5}, [](const report::Context&) {
        return QStringLiteral("Erstellt mit %1 - Aufgaben-Liste für Ausführende").arg(QGuiApplication::applicationDisplayName());
    }).size(7);
    r.pageFooter().pageNumber({150, 1, 44, 5}, QStringLiteral("Seite {page}")).size(7).align(Qt::AlignRight);
    r.setRows(rows_);
}

report::Document TFrmSPP_Aufgaben_Liste::dokument() {
    // Sets all rows again, so the screen shows the complete list whatever part the report held
    // before.
    ppReport1.setRows(rows_);
    return report::layout(ppReport1);
}

// Writes one PDF per trade and returns the paths of those that succeeded. One failed file does not
// stop the others, so a caller has to look at fehler as well as at the returned list. It uses the
// register number and must therefore follow registrieren.
QStringList TFrmSPP_Aufgaben_Liste::pdfSchreiben(QString* fehler) {
    QStringList dateien;
    // every file of the list into the customer's report folder as opened here, made when missing
    const auto ordner = core::berichtsOrdnerOeffnen(dm_);
    // Without the folder nothing is written and the result is empty; fehler may be null, in which
    // case the reason is dropped.
    if (!ordner->ok()) {
        if (fehler) *fehler = ordner->fehler();
        return dateien;
    }
    // one file per trade, in the order of the rows
    QList<db::Rows> teile;
    for (const db::Row& a : rows_) {
        // Compares only with the row before, so the rows must come sorted by trade: A, A, B makes
        // two parts, whereas A, B, A would make three, the last under the same file name as the
        // first.
        if (teile.isEmpty() || gewerkSchluessel(teile.last().first()) != gewerkSchluessel(a)) teile.append(db::Rows{});
        teile.last().append(a);
    }
    for (int i = 0; i < teile.size(); ++i) {
        const db::Row& erste = teile.at(i).first();
        // The first file bears the registered name. The others share its number and time stamp and
        // differ in the last part, so all files of a list can be recognised as belonging together.
        const QString name = i == 0 ? namen.voll
                                    : listenNamen(dm_.GlMandant, i_lfdnr052, jetzt_, erste.str(QStringLiteral("Gewerk")),
                                                  erste.str(QStringLiteral("Name"))).voll;
        const platform::DateiImOrdner datei = platform::imOrdner(ordner, name + QStringLiteral(".pdf"));
        ppReport1.setRows(teile.at(i));
        // The title is set along with the rows, so each file carries its own name inside as well.
        ppReport1.setTitle(name);
        QString grund;
        if (!report::writePdf(ppReport1, datei, &grund)) {
            // Keeps the first failure only, and only if the caller passed an empty text; later
            // ones do not overwrite it.
            if (fehler && fehler->isEmpty()) *fehler = ordner->pfad(name + QStringLiteral(".pdf")) + QStringLiteral("\r\n") + grund;
            continue;
        }
        dateien << datei.pfad;
    }
    // Undoes the division by trade, so that a later preview or print starts from the whole list
    // and its registered name.
    ppReport1.setRows(rows_);
    ppReport1.setTitle(namen.voll);
    return dateien;
}

} // namespace tasks
