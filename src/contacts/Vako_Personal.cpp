/*
 * Holds the rules and database access for staff records in VAKO005: codes for menu profile, level
 * and status, the input check, the save, and the queries and texts for lists. A save starts in
 * speicherePersonal(), which runs Plausi_BSEingabe(), turns a new password into its digest, and
 * then works in one transaction: build the row, ask whether the caller may do this, write, create
 * rights, check the log-in name, commit. The row as read travels along as a GelesenerSatz, so that
 * unchanged fields and changed ones can be told apart. The remaining functions work without shared
 * state of their own.
 */
#include "contacts/Vako_Personal.h"

#include "core/Befugnis.h"
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Series.h"
#include "core/Funktions_Zugriff.h"
#include "core/TableDataset.h"
#include "core/VakoZugang.h"
#include "core/a_ZFkt_SPP.h"
#include "core/a_univ_rout.h"
#include "db/Conditions.h"

#include <optional>

namespace contacts {

using core::Record;

const QString kPersonalNichtLesbar =
    QStringLiteral("Fehler <005_rea>\r\n\r\nMitarbeiter-Datensatz kann nicht gelesen werden!");
const QString kPersonalZeileFehlt = QStringLiteral(
    "Lese-Fehler <FK_005_1310>\r\n\r\nder gewünschte Mitarbeiter-Datensatz kann nicht gelesen werden!");
const QString kPersonalSuchnameLeer = QStringLiteral("Das Pflichteingabefeld Suchname ist leer.\r\n");
const QString kAdminNichtZulaessig = QStringLiteral(
    "Der Benutzername \"admin\" oder \"administrator\"\r\nsind nicht zulässig.\r\nBitte wählen Sie einen anderen "
    "Benutzernamen\r\n");
const QString kVornameLeer = QStringLiteral("Das Pflichteingabefeld Vorname ist leer.") + QStringLiteral("\r\n");
const QString kTaetigkeitLeer = QStringLiteral("Sie haben das Feld \"Tätigkeit\" nicht versorgt.") + QStringLiteral("\r\n");
const QString kPersonalNrLeer = QStringLiteral("Sie haben keine Personal-Nummer eingegeben.") + QStringLiteral("\r\n");
// A warning, not a refusal: pruefeKennwort() puts it into kennwortWarnung and leaves the result
// ok.
const QString kKeinKennwort =
    QStringLiteral("Fehler:\r\n\r\n") +
    QStringLiteral("Es ist KEIN Kennwort eintragen!\r\nein fehlendes Kennwort bedeutet ein Sicherheits-Risiko!\r\n>>>>> Sie "
                   "sollten ein Kennwort mit der Mindestlänge von 5 Zeichen eintragen");
const QString kKennwortNeuFehlt = QStringLiteral(
    "Eingabe-Fehler:\r\n\r\nEin neuer Benutzer wird nur mit Kennwort gespeichert.\r\nBitte tragen Sie auf der Seite "
    "\"Berechtigung\" ein Kennwort und seine Wiederholung ein.");
const QString kKennwortWiederholen =
    QStringLiteral("Eingabe-Fehler:\r\n\r\n") +
    QStringLiteral("Bitte wiederholen Sie Ihre Kennwort-Eingabe.\r\nDas Kennwort und die Wiederholung stimmen nicht überein!");
const QString kKennwortUngleich = QStringLiteral(
    "Kennwort-Fehler:\r\n\r\nDie Kennworteingabe sind unterschiedlich.\r\nBitte wiederholen Sie Ihre Eingaben.");
const QString kKennwortZuruecksetzen =
    QStringLiteral("ACHTUNG:\r\n\r\n") + QStringLiteral("Wollen Sie für den Benutzer ein neues Kennwort eintragen?");
const QString kDienstleisterAufheben = QStringLiteral(
    "Datenzuordnung:\r\n\r\nSoll der Bezug des Mitarbeiters zum externen Dienstleister entfernt werden?");
const QString kEingabenVerwerfen = QStringLiteral(
    "ACHTUNG Eingaben VERWERFEN?:\r\n\r\nSind Sie sich ABSOLUT SICHER, daß Sie die durchgeführten Eingaben VERWERFEN wollen?");
const QString kVerlassenOhneSpeichern = QStringLiteral(
    "ACHTUNG Verlassen OHNE Speichern?:\r\n\r\nSind Sie sich ABSOLUT SICHER, daß Sie die durchgeführten Eingaben VERWERFEN "
    "wollen?");
// Stands in the password field in place of a stored password. neuesKennwort() takes exactly this
// text as "nothing typed", so the five asterisks themselves can never be set as a password.
const QString kKennwortPlatzhalter = QStringLiteral("*****");

// The position in this list is the position of the mark in the stored menu text; the digit in the
// caption is display only. New profiles belong at the end, otherwise stored profiles change their
// meaning.
const QStringList kMenuProfile = {QStringLiteral("0   Alle Funktionen "), QStringLiteral("1   Verwaltung"),
                                  QStringLiteral("2   Aufgaben-Empfänger"), QStringLiteral("3   Überprüfung")};
// Runs parallel to kZugriffsWerte: the entry at index 3 stands for the stored level 8. Both lists
// have to be changed together, along with the limit of 4 in the two conversion functions.
const QStringList kZugriffsStufen = {QStringLiteral("0   Gast"), QStringLiteral("1   Einfacher Benutzer"),
                                     QStringLiteral("2   Bevorzugter Benutzer"), QStringLiteral("8   Administrator")};
const QString kStatusAktiv = QStringLiteral("A   aktiv");
const QString kStatusGesperrt = QStringLiteral("S   gesperrt");

namespace {
const QString kPersonalTabelle = QStringLiteral("VAKO005");
// Length of the stored menu text. Shorter texts are not evaluated by menuProfilAus().
constexpr int kMenuLaenge = 25;
const int kZugriffsWerte[] = {0, 1, 2, 8};

} // namespace

// ---- numbering -----------------------------------------------------------------------------------

QString personalNrFuer(int lfdNr) {
    // Puts "00" before one-digit numbers and "0" before all others, so the width is not fixed: 7
    // gives "007", 42 gives "042", 123 gives "0123".
    return (lfdNr < 10 ? QStringLiteral("00") : QStringLiteral("0")) + QString::number(lfdNr);
}

// Based on the largest LfdNr at the time of the call and reserves nothing. When a new user is
// saved, the number is replaced by personalNrFuer() of the LfdNr the row actually received.
QString PersNr_Neu(core::TDataModule01& dm) {
    return core::A_Ins_Front0_to_Len(QString::number(core::SQL_Max(dm, kPersonalTabelle, QStringLiteral("LfdNr"), core::MinMax::Max)), 5);
}

// ---- menu profile --------------------------------------------------------------------------------

QString menuProfil(int index) {
    // Builds 25 zeros with a single "1" at the index: 2 gives "001" followed by 22 zeros. An index
    // outside the range leaves only zeros, which menuProfilAus() reads back as -1, so "no profile"
    // survives the round trip.
    QString s(kMenuLaenge, QLatin1Char('0'));
    if (index >= 0 && index < kMenuLaenge) s[index] = QLatin1Char('1');
    return s;
}

// The first character above "0" decides and later marks are ignored: "0101..." gives 1. A mark at
// position 4 or beyond has no caption in kMenuProfile and gives -1, as does a text without a mark.
// A text that is too short leaves the caller's previous value in place.
int menuProfilAus(const QString& menu, int bisher) {
    if (menu.size() < kMenuLaenge) return bisher;
    for (int i = 0; i < kMenuLaenge; ++i)
        if (menu.at(i) > QLatin1Char('0')) return i < kMenuProfile.size() ? i : -1;
    return -1;
}

// ---- access level and status ---------------------------------------------------------------------

int zugriffsWert(int index) { return index >= 0 && index < 4 ? kZugriffsWerte[index] : -1; }

// Reverse of zugriffsWert(): level 8 gives index 3, and a level that is not in the table, such as
// 5, gives -1.
int zugriffsIndex(int zugriff) {
    for (int i = 0; i < 4; ++i)
        if (kZugriffsWerte[i] == zugriff) return i;
    return -1;
}

QString statusNachGueltigAb(const QDate& ab, const QDate& heute) {
    return ab.isValid() && ab >= heute ? QStringLiteral("A") : QString();
}

// Suggests "S" from the last day itself onwards, not from the day after. Dates up to the first day
// of 2000 are ignored. An empty result means the date suggests nothing, not that the status should
// be cleared.
QString statusNachGueltigBis(const QDate& bis, const QDate& heute) {
    return bis.isValid() && heute >= bis && bis > QDate(2000, 1, 1) ? QStringLiteral("S") : QString();
}

// ---- checks --------------------------------------------------------------------------------------

bool istAdminName(const QString& suchName) {
    // Blanks at the ends and upper case make no difference, so " Admin " is caught; the whole name
    // is compared, so "admin2" passes.
    const QString s = suchName.trimmed().toLower();
    return s == QLatin1String("admin") || s == QLatin1String("administrator");
}

// Empty, non-numeric or overflowing text counts as 0, meaning no service provider: " 12 " gives
// 12, "12a" gives 0. Negative numbers come through, which is why Plausi_BSEingabe() asks for <= 0.
int dienstleisterNr(const QString& feld) {
    bool ok = false;
    const int n = feld.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// True when a password was really typed. Empty and placeholder both mean "keep what is stored".
bool neuesKennwort(const QString& kennwort) { return !kennwort.isEmpty() && kennwort != kKennwortPlatzhalter; }

// Covers the field messages under one heading. Password faults are kept apart in kennwortFehler,
// so a refusal for the password does not carry its reason in this text.
QString PersonalPruefung::eingabeText() const {
    return meldungen.isEmpty() ? QString() : QStringLiteral("Eingabe-Fehler:\r\n\r\n") + meldungen;
}

namespace {
void pruefeKennwort(PersonalPruefung& p, const PersonalEingabe& e, bool neu) {
    // A new user is never stored without a password, whichever page is shown; a typed password is
    // checked against its repetition wherever the save is started.
    if (neu && !neuesKennwort(e.kennwort)) {
        p.kennwortFehler = kKennwortNeuFehlt;
    } else if (neuesKennwort(e.kennwort) && e.kennwort != e.wiederholung) {
        p.kennwortFehler = kKennwortWiederholen;
    } else {
        // Reached when nothing new was typed or both entries agree. An empty repetition here means
        // that no new password was entered, so the warning appears on the rights page without
        // stopping the save.
        if (e.berechtigungSeite && e.wiederholung.isEmpty()) p.kennwortWarnung = kKeinKennwort;
        return;
    }
    // Common end of both fault branches: the save is refused and the window is sent to the
    // password field on the rights page.
    p.ok = false;
    p.fokus = QStringLiteral("Kennwort");
    p.seiteBerechtigung = true;
}
} // namespace

// Collects the field messages in one pass, so the user sees them together, and checks the password
// only once the fields are accepted. First name, activity and personnel number are asked of the
// firm's own staff only, not of a user assigned to a service provider.
PersonalPruefung Plausi_BSEingabe(const PersonalEingabe& e, bool neu) {
    PersonalPruefung p;
    const Record& f = e.felder;
    const bool eigenes = dienstleisterNr(e.dienstleister) <= 0;
    // Keeps the focus on the first field found: once a message or a focus is set, later calls
    // change nothing. If Name1 and Name2 are both empty, the focus stays on Name1.
    auto fokus = [&p](const QString& feld) {
        if (p.meldungen.isEmpty() && p.fokus.isEmpty()) p.fokus = feld;
    };
    if (f.isEmpty(QStringLiteral("SuchName")) || istAdminName(f.str(QStringLiteral("SuchName")))) {
        p.meldungen += f.isEmpty(QStringLiteral("SuchName")) ? kPersonalSuchnameLeer : kAdminNichtZulaessig;
        p.ok = false;
        p.fokus = QStringLiteral("SuchName");
        p.seiteAnschrift = true;
    }
    if (f.isEmpty(QStringLiteral("Name1")) && p.meldungen.isEmpty()) {
        p.fokus = QStringLiteral("Name1");
        p.seiteAnschrift = true;
    }
    if (eigenes && f.isEmpty(QStringLiteral("Name2"))) {
        fokus(QStringLiteral("Name2"));
        p.meldungen += kVornameLeer;
        p.ok = false;
    }
    // Adds a message but leaves ok untouched, so a missing activity alone does not stop the save.
    if (eigenes && f.isEmpty(QStringLiteral("Name4"))) p.meldungen += kTaetigkeitLeer;
    if (eigenes && f.isEmpty(QStringLiteral("PersonalNr"))) {
        fokus(QStringLiteral("PersonalNr"));
        p.meldungen += kPersonalNrLeer;
        p.ok = false;
    }
    // Leaves before the password check, so the caller never gets field faults and a password fault
    // in the same result.
    if (!p.ok) return p;
    pruefeKennwort(p, e, neu);
    return p;
}

// ---- save ----------------------------------------------------------------------------------------

namespace {
// A status chosen in the window wins. Otherwise TaetigBis decides: from that day on "S", before it
// or without a valid date "A". Unlike statusNachGueltigBis(), there is no lower limit for the date
// here.
QString statusWert(const PersonalEingabe& e, const QDate& heute) {
    if (!e.status.isEmpty()) return e.status;
    const QDate bis = e.felder.date(QStringLiteral("TaetigBis"));
    return bis.isValid() && heute >= bis ? QStringLiteral("S") : QStringLiteral("A");
}

// The row as it is written; the stamp adds tenant, running number, user and time, and TreeTitle. Fields
// the window shows alike for several stored values (no status chosen, no profile, no service provider)
// stay as read while the window shows them so.
Record zeileAus(const PersonalEingabe& e, const QString& status, const QString& digest, const core::GelesenerSatz& g) {
    Record rec = e.felder;
    // These columns must not be taken over from the input. The password in particular is removed
    // so that neither typed text nor the placeholder reaches the row; it returns below as a
    // digest, and LfdNr is set again by the save of an existing user.
    for (const char* f : {"LfdNr", "Mandant", "TreeTitle", "Kennwort", "ErstDat", "ErstKenn", "AendDat", "AendKenn"})
        rec.remove(QLatin1String(f));
    // no level stored shows as guest: kept while the guest stays chosen
    rec.set(QStringLiteral("Zugriff"),
            core::wieGelesen(g, QStringLiteral("Zugriff"), e.zugriff, [&](const QVariant& v) { return v.toInt() == e.zugriff; }));
    // Keeps marks the window cannot show: a stored "0101..." appears as profile 1, and while 1
    // stays chosen the text is kept as read, where menuProfil(1) would drop the second mark.
    rec.set(QStringLiteral("Menu"), core::wieGelesen(g, QStringLiteral("Menu"), menuProfil(e.menuIndex),
                                                     [&](const QVariant& v) { return menuProfilAus(v.toString(), -1) == e.menuIndex; }));
    const int dl = dienstleisterNr(e.dienstleister);
    rec.set(QStringLiteral("Dienstleister"),
            core::wieGelesen(g, QStringLiteral("Dienstleister"), dl, [&](const QVariant& v) { return dienstleisterNr(v.toString()) == dl; }));
    // With no status chosen, a stored value other than "A" or "S" is kept, for instance an empty
    // one. If "A" or "S" is stored, the value from statusWert() applies, so a passed end date can
    // turn "A" into "S".
    rec.set(QStringLiteral("Status"), core::wieGelesen(g, QStringLiteral("Status"), status, [&](const QVariant& v) {
                const QString alt = v.toString().trimmed();
                return e.status.isEmpty() && alt != QLatin1String("A") && alt != QLatin1String("S");
            }));
    // Without a new password the column is missing from the record altogether, which leaves the
    // stored digest alone.
    if (!digest.isEmpty()) rec.set(QStringLiteral("Kennwort"), digest);
    return rec;
}

// Default rights of the access level for a user who has none, as the rights editor writes them, so
// that he can log in. An administrator gets every right of the list even when he has rows, as the editor
// gives them when it opens: raising a user to level 8 closes the service log-in, and he must then reach
// the staff window himself. True when rows were created.
bool rechteAnlegen(core::TDataModule01& dm, int lfdNr, int zugriff, const QString& personalNr) {
    const int vorhanden = dm.db()
                              .scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO028 WHERE Mandant=? AND LfdNr_VAKO005=?"),
                                      {core::mandantNr(dm), lfdNr})
                              .toInt();
    // Existing rows are left as they are for every level except 8, so rights adjusted by hand
    // survive a normal save.
    if (vorhanden > 0 && zugriff != 8) return false;
    core::ZugriffsBenutzer u;
    u.found = true;
    u.lfdNr = lfdNr;
    u.zugriff = zugriff;
    u.personalNr = personalNr;
    // Throwing leaves the save before its commit, so a user is not stored without the rights he
    // needs to log in.
    if (!core::Funktionsliste(dm, u)) throw db::DbError(core::kZugriffErstellenFehler);
    // Reports whether the user had no rows before. For an administrator who already had some, the
    // result is false even if the call above completed his list.
    return vorhanden == 0;
}

// What the save does to the user, for the rule of who may do what to whom: his level when it changes,
// his password when a new one is typed, and whether any field changes at all.
core::Vorhaben vorhabenAus(const Record& rec, int lfdNr, const core::GelesenerSatz& gelesen, bool neuesKw) {
    // For a new user every field of the record counts as changed and the target is 0, so his level
    // is always put to the rule. For an existing one only the differences from the row as read
    // count: if just the telephone number changed, stufe stays unset and felder becomes true.
    core::Vorhaben v;
    v.tuer = core::Tuer::Benutzer;
    v.ziel = lfdNr > 0 ? lfdNr : 0;
    const QStringList geaendert = lfdNr > 0 ? core::geaenderteFelder(QStringLiteral("VAKO005"), rec, gelesen) : rec.fields();
    if (geaendert.contains(QStringLiteral("Zugriff"), Qt::CaseInsensitive)) v.stufe = rec.toInt(QStringLiteral("Zugriff"));
    v.kennwort = neuesKw;
    v.felder = !geaendert.isEmpty();
    return v;
}
} // namespace

// Pairs the row with the name used for the user in messages. If the search name is blank the
// running number steps in, so LfdNr 12 gives "Der Benutzer 12".
core::GelesenerSatz gelesenerBenutzer(const db::Row& zeile) {
    QString name = zeile.str(QStringLiteral("SuchName")).trimmed();
    if (name.isEmpty()) name = zeile.str(QStringLiteral("LfdNr"));
    return {Record::fromRow(zeile), QStringLiteral("Der Benutzer ") + name};
}

// A lfdNr of 0 or less creates a user, any other changes that row. gelesen is taken by value
// because it may be filled in here when the caller passes it empty. The result carries the outcome
// of the write and, beside it, the check, the status, the personnel number and the notes on rights
// and service log-in.
PersonalErgebnis speicherePersonal(core::TDataModule01& dm, const PersonalEingabe& e, int lfdNr, core::GelesenerSatz gelesen,
                                   const QDate& heute) {
    PersonalErgebnis r;
    const bool neu = lfdNr <= 0;
    r.pruefung = Plausi_BSEingabe(e, neu);
    if (!r.pruefung.ok) {
        // The cast assigns only the WriteResult part; r.pruefung and the other members keep their
        // values for the caller.
        static_cast<core::WriteResult&>(r) = core::WriteResult::refused(r.pruefung.eingabeText(), r.pruefung.fokus);
        return r;
    }
    QString digest;
    if (neuesKennwort(e.kennwort)) {
        digest = core::Kennwort_Digest(e.kennwort);
        // Must stop here: zeileAus() takes an empty digest as "no new password", so the save would
        // otherwise succeed and silently keep the old one.
        if (digest.isEmpty()) {
            static_cast<core::WriteResult&>(r) = core::WriteResult::failed(QStringLiteral("Das Kennwort kann nicht verschlüsselt werden."));
            return r;
        }
    }
    // Taken before the write to be compared with the state afterwards, since the save itself can
    // close the service log-in.
    const bool dienstOffen = core::serviceBootstrapOpen(dm);
    // Each return inside the lambda that comes before tx.commit() gives up the save as a whole,
    // including a row already written and rights already created.
    static_cast<core::WriteResult&>(r) = core::guardWrite([&] {
        db::Transaction tx(dm.db());
        // the names first, held to the commit: no other save gives this log-in name meanwhile
        core::lockAlone(dm.db(), core::locks::anmeldeNamen);
        // a caller without the row as read saves against the row as it stands now
        if (!neu && gelesen.leer()) {
            const db::Rows rows = SQL_VAKO005(dm, lfdNr);
            // The user no longer exists, so there is nothing to compare with or to update.
            if (rows.isEmpty()) return core::WriteResult::failed(kPersonalZeileFehlt);
            gelesen = gelesenerBenutzer(rows.first());
        }
        Record rec = zeileAus(e, statusWert(e, heute), digest, gelesen);
        r.statusWert = rec.str(QStringLiteral("Status"));
        // zeileAus() removed the number from the input; the row to change is named by the caller's
        // argument, not by a field of the window.
        if (!neu) rec.set(QStringLiteral("LfdNr"), lfdNr);
        // Asked before anything is written and inside the transaction, on the basis of the
        // finished record, so the decision concerns exactly the values that would be stored.
        const core::Vorhaben vorhaben = vorhabenAus(rec, lfdNr, gelesen, !digest.isEmpty());
        const core::WriteResult erlaubt = core::befugnis(dm, vorhaben);
        if (!erlaubt.ok()) return erlaubt;
        core::halt("personal.stufe");
        // The lfdNr of this lambda hides the outer one on purpose of use: for a new user the outer
        // number is still 0 or less, while this one belongs to the row just written.
        const core::WriteResult w = schreibeZeile(dm, kPersonalTabelle, rec, neu, [&](db::Connection& c, int lfdNr) {
            r.personalNr = rec.str(QStringLiteral("PersonalNr"));
            if (neu) {
                // The personnel number depends on the LfdNr, which exists only after the insert,
                // hence the second statement. It replaces whatever was entered for a new user.
                r.personalNr = personalNrFuer(lfdNr);
                c.execute(QStringLiteral("UPDATE VAKO005 SET PersonalNr=? WHERE LfdNr=?"), {r.personalNr, lfdNr});
                core::mandantenVomAufrufer(dm, lfdNr);
            }
            // the level as it stands after the save: another workstation's change kept counts
            const int stufe = c.scalar(QStringLiteral("SELECT Zugriff FROM VAKO005 WHERE LfdNr=?"), {lfdNr}).toInt();
            r.rechteAngelegt = rechteAnlegen(dm, lfdNr, stufe, r.personalNr);
        }, gelesen);
        if (!w.ok()) return w;
        // the name as stored reaches this user alone, as the log-in matches it
        if (vorhaben.felder)
            if (const core::WriteResult frei = core::anmeldeNameFrei(dm, neu ? int(w.key) : lfdNr); !frei.ok()) return frei;
        // Comes after the name check, so a log-in name that is already taken undoes the whole save
        // and not just the name.
        tx.commit();
        return w;
    });
    if (!r.ok()) return r;
    // Set only after a successful save; a refused or failed one returns above.
    dm.GlModify = true;
    // True only if the service log-in was open before and is closed now, so the caller can report
    // it once, at the save that caused it.
    r.dienstAnmeldungGeschlossen = dienstOffen && !core::serviceBootstrapOpen(dm);
    return r;
}

// ---- reading and searching -----------------------------------------------------------------------

db::Rows SQL_VAKO005(core::TDataModule01& dm, int lfdNr) {
    // A positive number reads that one user, anything else the whole table. The list adds LfdNr to
    // the order so that equal titles keep a stable sequence.
    if (lfdNr > 0)
        return dm.db().select(QStringLiteral("SELECT * FROM VAKO005 WHERE LfdNr=? ORDER BY TreeTitle"), {lfdNr});
    return dm.db().select(QStringLiteral("SELECT * FROM VAKO005 ORDER BY TreeTitle, LfdNr"));
}

namespace {
// Order of the result by the search field that triggered the search. Fields without a case give an
// empty order.
QString ordnungFuer(SuchFeld f) {
    switch (f) {
    case SuchFeld::SuchName: return QStringLiteral("TreeTitle, Name1");
    case SuchFeld::Name1: return QStringLiteral("Name1, Name2");
    case SuchFeld::Name2:
    case SuchFeld::Strasse: return QStringLiteral("Name1, SuchName");
    case SuchFeld::Plz: return QStringLiteral("PLZS, SuchName");
    case SuchFeld::Ort: return QStringLiteral("Ort, SuchName");
    case SuchFeld::Telefon: return QStringLiteral("Telefon, SuchName");
    default: return {};
    }
}
} // namespace

// Combines all filled search fields, while ausloeser affects the order alone: a search started
// from Ort narrows by every filled field and sorts by "Ort, SuchName".
core::GridQuery personalAbfrage(core::TDataModule01& dm, const PersonalSuche& s, SuchFeld ausloeser) {
    db::Connection& c = dm.db();
    db::Conditions w(c.dialect());
    // Always present, so the WHERE clause is never empty, and rows numbered 0 or below stay out of
    // the list.
    w.compare(QStringLiteral("LfdNr"), QStringLiteral(">"), 0);
    const std::pair<const char*, const QString*> bedingungen[] = {
        {"SuchName", &s.suchName}, {"Name1", &s.name1}, {"Name2", &s.name2}, {"Strasse", &s.strasse},
        {"PLZS", &s.plz},          {"Ort", &s.ort},     {"Telefon", &s.telefon}};
    // Only a truly empty text is skipped; the input is not trimmed, so a single blank already
    // counts as a condition. Column names come from the fixed table above, never from the input.
    for (const auto& [spalte, text] : bedingungen)
        if (!text->isEmpty()) w.contains(QLatin1String(spalte), *text);
    return {QStringLiteral("SELECT PersonalNr, TreeTitle, SuchName, Name1, Name2, Name3, Name4, Strasse, PLZS, LfdNr, Ort, "
                           "Postfach, PLZP, TaetigAb, TaetigBis, LKZ, TreeImageIndex, Status, Mandant, Gruppe, Telefon "
                           "FROM VAKO005") +
                w.where(),
            w.binds(), ordnungFuer(ausloeser), QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

// Runs the same query as the grid and returns the rows directly, so both ways of searching share
// one set of conditions.
db::Rows Filter_005(core::TDataModule01& dm, const PersonalSuche& s, SuchFeld ausloeser) {
    const core::GridQuery q = personalAbfrage(dm, s, ausloeser);
    return dm.db().select(core::gridSql(q), q.binds);
}

// The checks run from weak to strong and the last match wins: a locked user is red even if his
// dates would make him blue or grey. Both dates count from midnight, so someone whose TaetigBis is
// today is already grey at nine in the morning, and someone who starts today is no longer blue.
ZeilenFarbe zeilenFarbe(const db::Row& row, const QDateTime& jetzt) {
    ZeilenFarbe f = ZeilenFarbe::Standard;
    const QDate ab = row.date(QStringLiteral("TaetigAb")), bis = row.date(QStringLiteral("TaetigBis"));
    if (ab.isValid() && jetzt < ab.startOfDay()) f = ZeilenFarbe::Blau;
    if (bis.isValid() && jetzt > bis.startOfDay()) f = ZeilenFarbe::GrauKursiv;
    if (row.str(QStringLiteral("Status")).trimmed() == QLatin1String("S")) f = ZeilenFarbe::Rot;
    return f;
}

// Gives a heading in the form "007/7: Name1 Name2, Ort (SuchName)". The separators stay even when
// a field is empty; a row without a valid number gives an empty text.
QString personalKopf(const db::Row& row) {
    const int lfdNr = row.toInt(QStringLiteral("LfdNr"));
    if (lfdNr < 1) return {};
    auto s = [&row](const char* f) { return row.str(QLatin1String(f)); };
    return s("PersonalNr") + QLatin1Char('/') + QString::number(lfdNr) + QStringLiteral(": ") + s("Name1") +
           QLatin1Char(' ') + s("Name2") + QStringLiteral(", ") + s("Ort") + QStringLiteral(" (") + s("SuchName") +
           QLatin1Char(')');
}

// Reads the contact behind a staff member's service provider number. No result comes back for 0 or
// when the contact does not exist, so the caller has to check before using it.
std::optional<DienstleisterInfo> dienstleisterInfo(core::TDataModule01& dm, int lfdNr001) {
    if (lfdNr001 == 0) return std::nullopt;
    const db::Rows rows = dm.db().select(QStringLiteral("SELECT * FROM VAKO001 WHERE LfdNr=?"), {lfdNr001});
    if (rows.size() != 1) return std::nullopt;
    const db::Row& r = rows.first();
    auto s = [&r](const char* f) { return r.str(QLatin1String(f)); };
    // Filled by position, so the order here has to follow the members of DienstleisterInfo.
    DienstleisterInfo i{s("LfdNr"), s("Name1"), s("Name2"), s("Strasse"), s("PLZS") + QLatin1Char(' ') + s("Ort"),
                        s("Telefon"), s("Mobil"), s("EMail"), {}, false};
    const QString dldb = s("DLDBNr");
    // A text comparison, not a numeric one: empty and "0" mean no database of his own, while "7"
    // or "12" sort above "0" and count as active.
    if (dldb > QLatin1String("0")) {
        i.dbAktiv = true;
        i.dbZeile = QStringLiteral(">> aktive Dienstleister DB <<");
        // The number itself is shown to level 99 alone; other users just see that a database is
        // active.
        if (dm.GlZugriff == 99) i.dbZeile += QStringLiteral(" [") + dldb + QLatin1Char(']');
    } else {
        i.dbZeile = QStringLiteral("Dienstleister arbeitet nur auf aktueller DB!");
    }
    return i;
}

} // namespace contacts
