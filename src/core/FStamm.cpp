#include "core/FStamm.h"

#include "core/DataModule.h"
#include "core/FeldWert.h"
#include "core/Feldlaenge.h"
#include "core/Haltepunkt.h"
#include "core/Series.h"
#include "core/VAKOStart.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "db/Resolver.h"

namespace core {

const QString kFStammSpeichernFrage = QStringLiteral(
    "WARNUNG:\r\n\r\nWollen Sie Ihre durchgeführten Eingaben SPEICHERN?\r\nwenn NICHT, klicken Sie bitte auf \"nein\"!");
const QString kFStammGespeichert = QStringLiteral("HINWEIS:\r\n\r\nDie Firmen-Stammdaten wurden gespeichert.");

namespace {
const QString kVako013 = QStringLiteral("VAKO013");
const QString kMandantKeineZahl = QStringLiteral("ACHTUNG\r\n\r\nDer Mandant muss eine ganze Zahl sein!");
const QString kSystemFalsch = QStringLiteral("ACHTUNG\r\n\r\nDas Mandanten-System muss 0, 1 oder 2 sein!");

std::optional<int> whole(const QString& s) {
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}
} // namespace

const QList<FStammFeld>& fstammFelder() {
    // Widths from the schema, in characters as the columns count them.
    static const QList<FStammFeld> felder = [] {
        const struct { const char* spalte; const char* caption; } list[] = {
            {"Bezeichnung", "Firmen-Name"}, {"Name1", "Name Zeile1"}, {"Name2", "Name Zeile2"},
            {"Name3", "Zusatz"}, {"Name4", "Zusatz"}, {"WWW", "WWW"}, {"EMail", "EMail"},
            {"Strasse", "Strasse"}, {"PLZ", "PLZ/Ort"}, {"Ort", "PLZ/Ort"}, {"Tel1", "Telefon"},
            {"Fax", "Telefax"}, {"Bank1", "Bank-Name 1"}, {"BLZ1", "BLZ 1"}, {"Kto1", "Konto 1"},
            {"BIC1", "BIC 1"}, {"IBAN1", "IBAN 1"}, {"Bank2", "Bank-Name 2"}, {"BLZ2", "BLZ 2"},
            {"Kto2", "Konto 2"}, {"BIC2", "BIC 2"}, {"IBAN2", "IBAN 2"},
            {"GlaeubigerId", "Gläubiger-Identifikation"}, {"FirmenAbk", "Firmen-Abk"},
            {"Register", "Registerangabe"}, {"StNr", "Steuer-Nummer:"}, {"UStId", "Umsatzsteuer-ID:"},
        };
        QList<FStammFeld> out;
        for (const auto& f : list) {
            const QString spalte = QString::fromLatin1(f.spalte);
            const int schema = feldBreite(kVako013, spalte);
            out << FStammFeld{spalte, QString::fromUtf8(f.caption), schema};
        }
        return out;
    }();
    return felder;
}

namespace {
GelesenerSatz gelesenerFirmenStamm(const db::Row& row) { return {Record::fromRow(row), QStringLiteral("Der Firmenstamm")}; }
} // namespace

bool FStamm::mandantAenderbar() const { return dm_.GlZugriff >= 99; }

FirmenStamm FStamm::Laden() {
    FirmenStamm f;
    const auto row = dm_.db().first(
        QStringLiteral("SELECT * FROM VAKO013 ORDER BY CASE WHEN LfdNr=1 THEN 0 ELSE 1 END, LfdNr LIMIT 1"));
    if (row) {
        f.neu = false;
        f.LfdNr = row->toLongLong(QStringLiteral("LfdNr"));
        for (const FStammFeld& feld : fstammFelder()) f.werte.insert(feld.spalte, row->str(feld.spalte));
        f.Mandant = row->str(QStringLiteral("Mandant"));
        f.MandantenSystem = row->str(QStringLiteral("MandantenSystem"));
        f.gelesen = gelesenerFirmenStamm(*row);
    }
    if (!row || !mandantAenderbar()) {
        f.Mandant = dm_.GlMandant;
        f.MandantenSystem = QString::number(dm_.GlMandSys);
    }
    return f;
}

WriteResult FStamm::Speichern(FirmenStamm& f) {
    for (const FStammFeld& feld : fstammFelder())
        if (feld.breite > 0 && zeichenZahl(f.wert(feld.spalte)) > feld.breite)
            return WriteResult::refused(zuLangMeldung(feld.caption, feld.breite), feld.spalte);

    const bool aenderbar = mandantAenderbar();
    // tenant fields left as loaded are neither checked nor written: the row keeps what it holds (NULL too)
    const bool geladen = !f.neu && !f.gelesen.leer();
    const bool mandantWieGelesen = geladen && f.wieBeimLesen.contains(QStringLiteral("Mandant"), Qt::CaseInsensitive);
    const bool systemWieGelesen = geladen && f.wieBeimLesen.contains(QStringLiteral("MandantenSystem"), Qt::CaseInsensitive);
    std::optional<int> mandant = whole(aenderbar ? f.Mandant : dm_.GlMandant);
    std::optional<int> system = whole(aenderbar ? f.MandantenSystem : QString::number(dm_.GlMandSys));
    if (aenderbar && !mandantWieGelesen && !mandant) return WriteResult::refused(kMandantKeineZahl, QStringLiteral("Mandant"));
    if (aenderbar && !systemWieGelesen && (!system || *system < 0 || *system > 2))
        return WriteResult::refused(kSystemFalsch, QStringLiteral("MandantenSystem"));

    Record rec;
    for (const FStammFeld& feld : fstammFelder()) rec.set(feld.spalte, f.wert(feld.spalte));
    if (!f.neu) rec.set(QStringLiteral("LfdNr"), f.LfdNr);
    // A new row takes the tenant values shown; a stored row keeps its own unless level 99 changes them.
    if (f.neu || (aenderbar && !systemWieGelesen)) rec.set(QStringLiteral("MandantenSystem"), system ? QVariant(*system) : QVariant());

    db::Connection& c = dm_.db();
    try {
        db::Transaction tx(c);
        bool neu = f.neu;
        if (neu) {
            // The table's numbers locked before looking for a row: the form of a second workstation that
            // found none either changes the row the first one made instead of adding another.
            highestNumber(c, series::lfdNr, {}, db::Resolver(c).table(kVako013));
            const QVariant da = c.scalar(QStringLiteral("SELECT LfdNr FROM VAKO013 ORDER BY CASE WHEN LfdNr=1 THEN 0 ELSE 1 END, LfdNr LIMIT 1"));
            if (!da.isNull()) {
                neu = false;
                rec.set(QStringLiteral("LfdNr"), da.toLongLong());
            }
        }
        QVariant keepMandant = mandant ? QVariant(*mandant) : QVariant();
        // the row locked before its tenant is read, so a tenant changed meanwhile at level 99 is kept
        if (!f.neu && (!aenderbar || mandantWieGelesen))
            keepMandant = c.scalar(QStringLiteral("SELECT Mandant FROM VAKO013 WHERE LfdNr=?") + c.dialect().forUpdate(), {f.LfdNr});
        core::halt("firma.gelesen");
        // a change of the row as loaded writes only what the user changed; another's change meanwhile stays
        const bool wieGeladen = !neu && !f.gelesen.leer() && f.gelesen.werte.value(QStringLiteral("LfdNr")).toLongLong() == rec.value(QStringLiteral("LfdNr")).toLongLong();
        if (wieGeladen) wieGelesenLassen(rec, f.gelesen, f.wieBeimLesen);
        WriteResult r = wieGeladen ? postEdit(dm_, kVako013, rec, f.gelesen) : postRow(dm_, kVako013, rec, neu ? PostMode::Insert : PostMode::Edit);
        if (!r.ok()) return r;
        // The stamp writes the program's tenant; the form's own tenant value wins.
        c.execute(QStringLiteral("UPDATE VAKO013 SET Mandant=? WHERE LfdNr=?"), {keepMandant, r.key});
        tx.commit();
        dm_.GlModify = true;
        // headers and letterheads show the new names without a restart
        if (const auto stored = c.first(QStringLiteral("SELECT * FROM VAKO013 WHERE LfdNr=?"), {r.key})) {
            firmaUebernehmen(dm_, *stored);
            f.gelesen = gelesenerFirmenStamm(*stored);
        }
        f.neu = false;
        f.LfdNr = r.key;
        if (aenderbar) {
            f.Mandant = mandant ? QString::number(*mandant) : QString();
            f.MandantenSystem = system ? QString::number(*system) : QString();
        }
        return r;
    } catch (const db::DbError& e) {
        return {WriteResult::Status::Failed, core::datenbankFehler(e), 0};
    }
}

} // namespace core
