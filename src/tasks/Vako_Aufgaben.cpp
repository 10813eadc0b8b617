/*
 * Proposes, checks, stores and deletes tasks that belong to a finding and an object. The proposal
 * derives dates and priority from the finding's defect class, while the plausibility check, the
 * questions and the permission rules only return texts and decisions for the caller to show or act
 * on. Insert, save and delete each run in one transaction inside the write guard and report
 * through a result. A task row in VAKO040 and its link in VAKO042 change together, because
 * counting the tasks of a finding goes through the links. Saving also needs the record as it was
 * read before editing.
 */
#include "tasks/Vako_Aufgaben.h"
#include "core/Feldlaenge.h"

#include "core/Eingabe.h"
#include "core/Haltepunkt.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/RunningNumbers.h"
#include "core/TableDataset.h"
#include "core/KundenDaten.h"
#include "core/VerweisKopie.h"
#include "core/FeldWert.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

#include <QDateTime>
#include <optional>

namespace tasks {

namespace {

constexpr int kTitelBreite = 32;   // VAKO040.TreeTitle

QString tabelle(core::TDataModule01& dm, const char* name) {
    return db::Resolver(dm.db()).table(QString::fromLatin1(name));
}

// An invalid date becomes a null variant that still has the date type, so an empty field is stored
// as NULL and not as an invalid date.
QVariant datumOderNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

// Sets the fields that insert and save have in common. Owner, finding, object and the creation or
// change stamps are left to the callers, because the two paths treat them differently.
void felder(core::Record& r, const AufgabeEingabe& e) {
    r.set(QStringLiteral("LfdNr_VAKO001_A"), e.auftragnehmer);
    r.set(QStringLiteral("Kurztext"), e.kurztext);
    r.set(QStringLiteral("Aufgabe"), e.aufgabe);
    r.set(QStringLiteral("Datum"), datumOderNull(e.datum));
    r.set(QStringLiteral("Termin"), datumOderNull(e.termin));
    r.set(QStringLiteral("Prioritaet"), e.prioritaet);
    r.set(QStringLiteral("Vorlage"), datumOderNull(e.vorlage));
    r.set(QStringLiteral("Name"), e.name);
    r.set(QStringLiteral("Gewerk"), e.gewerk);
}

// Adds a link row without looking for an existing one, so a caller that may meet a duplicate has
// to check first. It opens no transaction of its own and belongs inside the caller's. The object
// number goes into both Gruppe and LfdNr_VAKO010.
void verlinken(core::TDataModule01& dm, int aufgabe, int befund, int objekt) {
    core::Record r{{"Mandant", core::mandantNr(dm)}, {"Gruppe", objekt}, {"ErstDat", QDateTime::currentDateTime()},
                   {"ErstKenn", dm.GlNKz}, {"LfdNr_VAKO020", befund}, {"LfdNr_VAKO040", aufgabe},
                   {"LfdNr_VAKO010", objekt}};
    core::insertRecordReturningId(dm.db(), tabelle(dm, "VAKO042"), r, QStringLiteral("LfdNr"));
}

// Shared frame of the two questions. An empty result for a count of 0 or less means there is
// nothing to ask; a count of 1 takes the caller's own sentence, and from 2 on the common plural is
// used.
QString weitereAufgabe(const QString& einzeln, int anzahl, const QString& umbruch) {
    if (anzahl <= 0) return {};
    const QString zeile = anzahl == 1 ? einzeln
                                      : QStringLiteral("Es sind schon ") + QString::number(anzahl) +
                                            QStringLiteral(" Aufgaben zum aktuellen Befund erfasst.");
    return QStringLiteral("HINWEIS:\r\n\r\n") + zeile + QStringLiteral("\r\nWenn Sie eine WEITERE Aufgabe erfassen wollen,") +
           umbruch + QStringLiteral("Klicken Sie bitte auf \"Ja\"\r\nBei \"NEIN\" wird die Eingabe verworfen!");
}

} // namespace

// Proposes dates, the allowed deadline window and the priority for a new task. Without a finding
// all dates are today, the window is 365 days and the priority keeps its default.
AufgabeVorschlag Versorg_BSFK(const AufgabeBefund& b, const QDate& heute) {
    AufgabeVorschlag v;
    v.datum = v.termin = v.vorlage = heute;
    v.terminVon = heute;
    v.terminBis = heute.addDays(365);
    if (b.befund == 0) return v;
    // Periods count from the inspection date, so a task entered late does not gain time; today
    // steps in only when that date is missing.
    const QDate basis = b.prfDatum.isValid() ? b.prfDatum : heute;
    v.terminVon = basis;
    v.terminBis = heute.addDays(3650);
    // The priority lies one below the class: class 3 gives 2, class 6 gives 5.
    v.prioritaet = b.fehlerklasse - 1;
    struct Frist { int termin, vorlage; };
    // -1 marks a class without a period of its own; its dates then stay at today.
    Frist f{-1, -1};
    // Days from the basis to termin and vorlage, shorter as the class rises. Class 4 inspected on
    // 1 March gives 29 March and 5 April.
    switch (b.fehlerklasse) {
    case 3: f = {91, 98}; break;
    case 4: f = {28, 35}; break;
    case 5: f = {7, 9}; break;
    case 6: f = {1, 1}; break;
    default: break;
    }
    if (f.termin >= 0) {
        v.termin = basis.addDays(f.termin);
        v.vorlage = basis.addDays(f.vorlage);
    }
    // An old inspection can put the deadline in the past. Class 5 from 1 March gives 8 March; on
    // 20 March this becomes 21 March with vorlage on 28 March, and the warning names 1 March. A
    // deadline of today is still kept.
    if (heute > v.termin) {
        v.termin = heute.addDays(1);
        v.vorlage = v.termin.addDays(7);
        v.warnung = true;
        v.warnText = QStringLiteral("Befund vom: ") + platform::dateText(basis);
    }
    return v;
}

// Counts the tasks linked to a finding. The join leaves out links whose task row does not exist,
// and an object of 0 or less counts across all objects.
int SQL_Aufgaben2Befund(core::TDataModule01& dm, int befund, int objekt) {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + tabelle(dm, "VAKO042") + QStringLiteral(" v JOIN ") +
                  tabelle(dm, "VAKO040") + QStringLiteral(" a ON a.LfdNr=v.LfdNr_VAKO040 WHERE v.LfdNr_VAKO020=?");
    QVariantList binds{befund};
    // Condition and value are appended together, so the second placeholder meets the second bind
    // value.
    if (objekt > 0) {
        sql += QStringLiteral(" AND v.LfdNr_VAKO010=?");
        binds << objekt;
    }
    return dm.db().scalar(sql, binds).toInt();
}

QString frageWeitereAufgabeNeu(int anzahl) {
    return weitereAufgabe(QStringLiteral("Es ist schon eine Aufgabe zum aktuellen Befund erfasst."), anzahl,
                          QStringLiteral("\r\n\r\n"));
}

// The singular sentence is built for any count but used only when it is 1, so it never reads "2
// Aufgabe".
QString frageWeitereAufgabeSpeichern(int anzahl) {
    return weitereAufgabe(QStringLiteral("Es ist schon ") + QString::number(anzahl) +
                              QStringLiteral(" Aufgabe zum aktuellen Befund erfasst."),
                          anzahl, QStringLiteral("\r\n"));
}

QString frageEmpfehlungUebernehmen() {
    return QStringLiteral("HINWEIS:\r\n\r\nZum aktuellen Befund ist eine Empfehlung eingetragen.\r\n\r\nSoll diese direkt übernommen werden?");
}

// Fills either the error text or the hint text, never both: errors come first and take the hint
// along, a hint alone is returned in the second member, and complete input gives two empty texts.
PlausiErgebnis FeldPlausi(const AufgabePlausi& p) {
    const QString nl = QStringLiteral("\r\n");
    QString fehler;
    // One of the two texts is enough; blanks alone count as empty.
    if (p.kurztext.trimmed().isEmpty() && p.aufgabe.trimmed().isEmpty())
        fehler += QStringLiteral("Kurztext u/o Aufgabenbeschreibung ist erforderlich.") + nl;
    if (p.datumLeer) fehler += QStringLiteral("Das Datum der Aufgaben-Erstellung MUSS eingetragen werden.") + nl;
    if (p.terminLeer) fehler += QStringLiteral("Der Ziel-Termin MUSS eingegeben werden.") + nl;
    if (p.prioritaetLeer) fehler += QStringLiteral("Der Aufgabe MUSS eine Priorität erteilt werden.") + nl;
    if (p.vorlageLeer) fehler += QStringLiteral("Ein Vorlage-Termin MUSS eingegeben werden.") + nl;
    // Name or trade alone is enough for a recipient, and having neither never counts as an error
    // by itself.
    const bool ohneEmpfaenger = p.name.trimmed().isEmpty() && p.gewerk.trimmed().isEmpty();
    const QString hinweis = ohneEmpfaenger ? QStringLiteral("Der Aufgabenempfänger (Name u/o Gewerk) sollte eingegeben werden.") + nl
                                           : QString();
    // the error box lists every line, the hint among them
    if (!fehler.isEmpty())
        return {QStringLiteral("Eingabe-FEHLER:\r\n\r\nFolgende Eingaben fehlen oder sind inkorrekt:\r\n") + fehler + hinweis, {}};
    if (!hinweis.isEmpty())
        return {{}, QStringLiteral("Eingabe-Hinweis:\r\n\r\nFolgende Eingaben sollten nach Möglichkeit noch hinzugefügt werden:\r\n") + hinweis};
    return {};
}

// Takes the current first-level name as title. When it is blank or equal to the name of the level
// above, "-> Platz" stands in; the result is cut to the width of the TreeTitle column.
QString aufgabeObjektTitel(const core::TDataModule01& dm) {
    const QString objekt = dm.GlNameEbene1;
    const QString titel = objekt.trimmed().isEmpty() || objekt == dm.GlNameEbene0 ? QStringLiteral("-> Platz") : objekt;
    return core::ersteZeichen(titel, kTitelBreite);
}

namespace {
// What the editor's fields may hold: priority 0 to 6, days a user may enter.
std::optional<core::WriteResult> aufgabeAbgelehnt(const AufgabeEingabe& e) {
    if (e.prioritaet < 0 || e.prioritaet > 6)
        return core::WriteResult::refused(core::eingabeFehler(QStringLiteral("Die Priorität %1 gibt es nicht.\r\nErlaubt sind 0 bis 6.").arg(e.prioritaet)),
                                          QStringLiteral("Prioritaet"));
    // Each day carries two names: the label for the message and the field name for the refusal.
    const std::pair<const QDate*, std::pair<const char*, const char*>> tage[] = {
        {&e.datum, {"Datum", "Datum"}}, {&e.termin, {"zu erledigen bis", "Termin"}}, {&e.vorlage, {"Vorlage", "Vorlage"}}};
    // The first day with an error ends the check, so a refusal names one field at a time.
    for (const auto& [tag, feld] : tage)
        if (const QString f = core::datumFehler(QString::fromUtf8(feld.first), *tag); !f.isEmpty())
            return core::WriteResult::refused(core::eingabeFehler(f), QString::fromLatin1(feld.second));
    return std::nullopt;
}
} // namespace

namespace {
// The task's playground as the save copies it: the object's, gone in old data, is copied as none and named.
QVariant platzKopie(core::TDataModule01& dm, const AufgabeEingabe& e, core::VerweisKopien& kopien) {
    // Stays empty both for a task without an object and for an object number that is not found;
    // the fallback source below covers both cases.
    std::optional<db::Row> objekt;
    if (e.objekt > 0)
        objekt = dm.db().first(QStringLiteral("SELECT ") + core::kObjektQuelleSpalten + QStringLiteral(" FROM ") +
                                   core::kundenTabelle(dm, QStringLiteral("VAKO010")) + QStringLiteral(" WHERE LfdNr=?"),
                               {e.objekt});
    const core::KopieQuelle quelle = objekt ? core::objektQuelle(*objekt, QStringLiteral("Gruppe"))
                                            : core::KopieQuelle{QStringLiteral("Die Aufgabe"), QStringLiteral("bitte den Spielplatz der Aufgabe prüfen")};
    return kopien.kopie(QStringLiteral("LfdNr_VAKO010_A"), e.platz, quelle);
}
} // namespace

// Stores a new task with its link. Values outside the permitted range are refused before a
// transaction is opened.
AufgabeErgebnis aufgabeEinfuegen(core::TDataModule01& dm, const AufgabeEingabe& e) {
    AufgabeErgebnis out;
    if (const auto nein = aufgabeAbgelehnt(e)) {
        // The cast assigns only the base part of the result and leaves the additional hint member
        // as it is.
        static_cast<core::WriteResult&>(out) = *nein;
        return out;
    }
    // Declared outside the guarded block because the block fills it and the end of the method
    // still needs it.
    QString hinweis;
    static_cast<core::WriteResult&>(out) = core::guardWrite([&] {
        db::Transaction tx(dm.db());
        core::VerweisKopien kopien(dm.db(), tabelle(dm, "VAKO040"));
        const QVariant platz = platzKopie(dm, e, kopien);
        hinweis = kopien.hinweisText();
        // The task row and its link are written inside the callback, since both need the number
        // handed to it.
        const int nr = core::withNextLfdNr(dm.db(), QStringLiteral("VAKO040"), [&](int next) {
            // a new task belongs to the active customer; a saved one keeps its own
            core::Record r{{"Mandant", core::mandantNr(dm)}, {"LfdNr", next}, {"LfdNr_VAKO001", dm.GlLfdNr001}};
            felder(r, e);
            r.set(QStringLiteral("LfdNr_VAKO010"), e.objekt);
            r.set(QStringLiteral("LfdNr_VAKO010_A"), platz);
            r.set(QStringLiteral("LfdNr_VAKO020"), e.befund);
            r.set(QStringLiteral("TreeTitle"), aufgabeObjektTitel(dm));
            r.set(QStringLiteral("ErgOrdNr"), 0);
            r.set(QStringLiteral("Ergebnis"), 0);
            r.set(QStringLiteral("ErstDat"), QDateTime::currentDateTime());
            r.set(QStringLiteral("ErstKenn"), dm.GlNKz);
            core::insertRecord(dm.db(), tabelle(dm, "VAKO040"), r);
            // without its link row the task would never show in the editor
            verlinken(dm, next, e.befund, e.objekt);
        });
        tx.commit();
        return core::WriteResult::saved(nr);
    });
    // The hint describes a copy made while storing, so it is passed on only when the task was
    // really saved.
    if (out.ok()) out.verweisHinweis = hinweis;
    return out;
}

// Pairs the values read with a text naming the task, for example "Die Aufgabe 12 (Zaun
// streichen)". The editor's later save compares against these values.
core::GelesenerSatz geleseneAufgabe(const db::Row& zeile) {
    return {core::Record::fromRow(zeile), QStringLiteral("Die Aufgabe ") + QString::number(zeile.toInt(QStringLiteral("LfdNr"))) +
                                              QStringLiteral(" (") + zeile.str(QStringLiteral("Kurztext")).trimmed() + QLatin1Char(')')};
}

// Saves an edited task. Its state is read again under a lock, untouched fields fall back to the
// values read, and the link follows a changed finding before the row is updated.
core::WriteResult aufgabeSpeichern(core::TDataModule01& dm, int lfdNr, const AufgabeEingabe& e, const core::GelesenerSatz& gelesen) {
    if (const auto nein = aufgabeAbgelehnt(e)) return *nein;
    return core::guardWrite([&] {
        db::Transaction tx(dm.db());
        const QString t040 = tabelle(dm, "VAKO040");
        // The lock keeps the completion state and the old finding valid from this check until the
        // transaction ends.
        const auto alt = dm.db().first(QStringLiteral("SELECT LfdNr_VAKO020, LfdNr_VAKO010, Ergebnis, Erledigt FROM ") + t040 +
                                           QStringLiteral(" WHERE LfdNr=?") + dm.db().dialect().forUpdate(),
                                       {lfdNr});
        if (!alt) return core::WriteResult::failed(QStringLiteral("Fehler <040_SQLwrite>\r\n\r\nFehler bei Schreiben Aufgabe!!"));
        // done meanwhile on another workstation: closed here as it would have been at "Ändern"
        if (const Entscheidung d = aufgabeAenderbar(alt->toInt(QStringLiteral("Ergebnis")), platform::dateText(alt->date(QStringLiteral("Erledigt"))),
                                                    dm.GlZugriff);
            !d.erlaubt)
            return core::WriteResult::refused(d.warnung);
        core::Record r{{"LfdNr", lfdNr}};
        felder(r, e);
        // the editor shows these as numbers, NULL as 0: left so, the value read stays
        for (const QString& f : {QStringLiteral("LfdNr_VAKO001_A"), QStringLiteral("Prioritaet")})
            r.set(f, core::wieGelesen(gelesen, f, r.value(f), [&](const QVariant& alt) { return alt.toInt() == r.value(f).toInt(); }));
        core::wieGelesenLassen(r, gelesen, e.wieBeimLesen);   // whatever the widget made of a text left alone
        r.set(QStringLiteral("AendDat"), QDateTime::currentDateTime());
        r.set(QStringLiteral("AendKenn"), dm.GlNKz);
        // The stored finding is the reference here, not the one the editor read, so the link
        // removed below matches the current row.
        const int altBefund = alt->toInt(QStringLiteral("LfdNr_VAKO020"));
        if (e.befund != altBefund) {
            // the task's own link follows the finding; links the board added for other findings stay
            const int objekt = alt->toInt(QStringLiteral("LfdNr_VAKO010"));
            const QString t042 = tabelle(dm, "VAKO042");
            r.set(QStringLiteral("LfdNr_VAKO020"), e.befund);
            dm.db().execute(QStringLiteral("DELETE FROM ") + t042 + QStringLiteral(" WHERE LfdNr_VAKO040=? AND LfdNr_VAKO020=?"),
                            {lfdNr, altBefund});
            // The new finding may already have a link to this task; a second one would make
            // SQL_Aufgaben2Befund count the task twice. Moving task 12 from finding 5 to 8 removes
            // 12/5 and adds 12/8 only if it is missing.
            const bool schonDa = dm.db()
                                     .first(QStringLiteral("SELECT LfdNr FROM ") + t042 +
                                                QStringLiteral(" WHERE LfdNr_VAKO040=? AND LfdNr_VAKO020=?"),
                                            {lfdNr, e.befund})
                                     .has_value();
            // The object comes from the stored row, because saving does not move a task to another
            // object.
            if (!schonDa) verlinken(dm, lfdNr, e.befund, objekt);
        }
        // The update works on a copy, so the caller's record stays as it was read.
        core::GelesenerSatz satz = gelesen;
        // Returning here skips the commit, so a changed link is not committed without its task
        // row.
        if (const core::WriteResult w = core::updateGelesen(dm.db(), t040, r, satz); !w.ok()) return w;
        tx.commit();
        return core::WriteResult::saved(lfdNr);
    });
}

// A result above 0 means done. From access level 99 the change is still allowed, but the warning
// is returned as well, so a caller has to test erlaubt and not whether the text is empty.
Entscheidung aufgabeAenderbar(int ergebnis, const QString& erledigtText, int zugriff) {
    if (ergebnis <= 0) return {true, {}};
    const QString warnung = QStringLiteral("ACHTUNG:\r\n\r\nDie Aufgabe wurde am >") + erledigtText +
                            QStringLiteral("< erledigt!\r\nDie Aufgabe darf nicht mehr geändert werden!");
    return {zugriff >= 99, warnung};
}

// Here the completion date decides, not the result number. The text has two roles: the reason when
// deletion is refused, the confirmation question when it is allowed.
Entscheidung aufgabeLoeschbar(const QDate& erledigt, const QString& kurztext) {
    if (erledigt.isValid())
        return {false, QStringLiteral("HINWEIS:\r\n\r\nDie Aufgabe wurde mit Datum: ") + platform::dateText(erledigt) +
                           QStringLiteral("\r\nbereits als ERLEDIGT gekennzeichnet.\r\nDas Löschen ist damit nicht mehr zulässig!")};
    return {true, QStringLiteral("LÖSCHEN:\r\n\r\nSind Sie sich SICHER, dass Sie die vorliegende Aufgabe:\r\n> ") + kurztext +
                      QStringLiteral(" <\r\nendgültig LÖSCHEN wollen?\r\n\r\nUm das Löschen ABZUBRECHEN, klicken Sie bitte auf \"NEIN\"!")};
}

core::WriteResult aufgabeLoeschen(core::TDataModule01& dm, int lfdNr) {
    return core::guardWrite([&] {
        db::Transaction tx(dm.db());
        // checked again under the task's lock: a completion on another workstation either came first and is
        // seen here, or waits until the task is deleted
        const auto row = dm.db().first(QStringLiteral("SELECT Erledigt FROM ") + tabelle(dm, "VAKO040") +
                                           QStringLiteral(" WHERE LfdNr=?") + dm.db().dialect().forUpdate(),
                                       {lfdNr});
        if (!row) return core::WriteResult::failed(QStringLiteral("Fehler <040_SQLWrD>\r\n\r\nFehler bei Löschen Aufgabe!!"));
        // The short text can stay empty, because only the refusal text is used here and that one
        // does not contain it.
        const Entscheidung e = aufgabeLoeschbar(core::Record::fromRow(*row).date(QStringLiteral("Erledigt")), {});
        if (!e.erlaubt) return core::WriteResult::refused(e.warnung);
        core::halt("aufgabe.loeschenGeprueft");
        // The deletion stamp is today at midnight, without the time of day.
        core::softDelete(dm, QStringLiteral("VAKO040"), lfdNr, QDateTime(QDate::currentDate(), QTime(0, 0)));
        tx.commit();
        return core::WriteResult::saved(lfdNr);
    });
}

// Decides whether a completion report may still be changed. meldDat only tells whether there is a
// report; the age counts from erstDat. On 20 May an entry of 13 May is still free, one of 12 May
// is not.
Entscheidung erledigungAenderbar(const QDate& erstDat, const QDate& meldDat, int zugriff, const QDate& heute) {
    if (!meldDat.isValid() || erstDat >= heute.addDays(-7)) return {true, {}};
    QString warnung = QStringLiteral("ACHTUNG ACHTUNG:\r\n\r\nDie Fertigstellungsmeldung liegt mehr als 1 Woche zurück!");
    // A sufficient access level may change old reports too, but still receives the warning text.
    if (zugriff >= kStufeAlteErledigung) return {true, warnung};
    return {false, warnung + QStringLiteral("\r\n\r\nEs dürfen keine Änderungen mehr vorgenommen werden.")};
}

// Unlike changing, deleting needs a valid report date, measures the age from that date and knows
// no exception by access level. The limit is inclusive: on 20 May a report of 13 May can still be
// deleted.
Entscheidung erledigungLoeschbar(const QDate& meldDat, const QDate& heute) {
    if (meldDat.isValid() && meldDat >= heute.addDays(-7)) return {true, {}};
    return {false, QStringLiteral("ACHTUNG:\r\n\r\nBitte beachten Sie, dass eingetragene Meldungen\r\nnur bis max. 1 Woche nach "
                                  "Eintragungszeitpunkt gelöscht werden dürfen!")};
}

} // namespace tasks
