/*
 * Creates, changes, moves and deletes the classes, findings and recommendations of the catalogue,
 * and words the questions asked beforehand. Each database write runs through schreibe, which swaps
 * the text of a failure for a fixed sentence. Inserts below a class and moves also run in
 * unterKlasse, which locks the class and commits, while changes go through aendere with the row as
 * it was read. Deleting a class takes two calls: klassenLoeschung gathers the numbers and the
 * question, then klasseLoeschen takes that result and looks again under locks.
 */
#include "findings/Objekt_Befund_Stamm_Edit.h"

#include "core/RowUpdate.h"
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/KlassenSperre.h"
#include "core/Record.h"
#include "core/RunningNumbers.h"
#include "core/TableDataset.h"
#include "core/Verweise.h"
#include "db/Conditions.h"
#include "findings/Objekt_Befund_Stamm.h"

namespace findings {

const QString kKeineKlassenbezeichnung = QStringLiteral("Es ist keine Klassenbezeichnung eingegeben!");
const QString kKeinBefund = QStringLiteral("Es ist kein Befund eingegeben!");
const QString kSchreibKlasseFehler = QStringLiteral("Schreibfehler: <Wr_033>\r\n\r\nFehler bei Schreiben Objekt-Klasse");
const QString kSchreibBefundFehler = QStringLiteral("Schreibfehler: <Wr_033>\r\n\r\nFehler bei Schreiben Befund-Stammsatz");
const QString kSchreibEmpfehlungFehler = QStringLiteral("Schreibfehler: <Wr_034>\r\n\r\nFehler bei Schreiben Empfehlungs-Stammsatz");
const QString kLoeschKlasseFehler = QStringLiteral("Schreibfehler: <Del_033>\r\n\r\nFehler bei LÖSCHEN Objekt-Klasse");
const QString kLoeschAbbruch =
    QStringLiteral("Schreibfehler: <Del_033/034>\r\n\r\nWegen eines Fehler beim LÖSCHEN wurde der Vorgang abgebrochen");
const QString kLoeschBefundFehler = QStringLiteral("Schreibfehler: <Del_034>\r\n\r\nFehler bei LÖSCHEN Befund/Empfehlung");
const QString kVerschiebFehler = QStringLiteral("Schreibfehler: <Wr_SB034>\r\n\r\nFehler bei Verschieben Befund-Stammsatz");
const QString kLeseAnzahlFehler = QStringLiteral("LeseFehler: <Sea_034>\r\n\r\nFehler bei Ermitteln Unterklassen.");
const QString kNeueKlasseFrage = QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSoll eine NEUE OBJEKTKLASSE erstellt werden?\r\n\r\n");
const QString kVerwerfenFrage =
    QStringLiteral("ACHTUNG:\r\n\r\nSie haben Eingaben vorgenommen. Sollen diese VERWORFEN werden!\r\n");

namespace {
const QString kBefunde = QStringLiteral("VAKO034");

// A failed write shows the window's own sentence; the database's text goes to the log.
core::WriteResult schreibe(const QString& meldung, const std::function<core::WriteResult()>& write) {
    core::WriteResult r = core::guardWrite(write);
    // Only failures get the fixed sentence. A refusal keeps its own text, since that tells the
    // user what to do about it, such as the field in conflict or the row that is gone.
    if (r.isFailed()) r.message = meldung;
    return r;
}

// `write` in a transaction under the lock of class `klasse`; a class deleted meanwhile fails.
core::WriteResult unterKlasse(db::Connection& c, int klasse, const std::function<core::WriteResult()>& write) {
    db::Transaction t(c);
    // The lock comes before the write, so the class cannot be deleted between this check and the
    // commit. The short text here does not reach the user, because the callers wrap this function
    // in schreibe, which replaces it.
    if (!core::klasseSperren(c, klasse)) return core::WriteResult::failed(QStringLiteral("Klasse gelöscht"));
    core::WriteResult r = write();
    // A refusal leaves here as well, before the commit, so nothing that write() did is committed
    // unless its result is ok.
    if (!r.ok()) return r;
    core::halt("klasse.geschrieben");
    t.commit();
    return r;
}
} // namespace

QString eingabeFehler(const QString& text) { return QStringLiteral("Eingabe-FEHLER:\r\n\r\n") + text; }

// A count of 1 takes the singular sentence and 3 reads "Zum Befund sind 3 Empfehlungen
// vorhanden!". Anything below 1 adds no warning, which includes the -1 that empfehlungAnzahl
// returns after a failed read.
QString befundLoeschFrage(int anzahl, const QString& kurztext) {
    const QString warnung = anzahl == 1  ? QStringLiteral("Zum Befund ist eine Empfehlungen vorhanden!")
                            : anzahl > 1 ? QStringLiteral("Zum Befund sind ") + QString::number(anzahl) + QStringLiteral(" Empfehlungen vorhanden!")
                                         : QString();
    return QStringLiteral("Frage zum LÖSCHEN:\r\n\r\n") + warnung + QStringLiteral("Sind Sie sich absolut sicher, den angewählten Befund:") +
           QStringLiteral("\r\n\r\n>>>  ") + kurztext + QStringLiteral("\r\n\r\nendgültig zu LÖSCHEN?");
}

QString empfehlungLoeschFrage(const QString& text) {
    return QStringLiteral("Frage zum LÖSCHEN:\r\n\r\nSind Sie sich sicher, die angewählte Empfehlung:\r\n\r\n>>>  ") + text +
           QStringLiteral("\r\n\r\nendgültig zu LÖSCHEN?");
}

// `haupt` and `unter` keep their roles in both directions; the flag alone decides which is source
// and which is target. With zurUnterklasse the text runs from `haupt` to `unter`, otherwise the
// other way round.
QString verschiebFrage(int lfdNr, const QString& kurztext, bool zurUnterklasse, const QString& haupt, const QString& unter) {
    const QString von = zurUnterklasse ? QStringLiteral("von der Hauptklasse\r\n  >") + haupt + QStringLiteral("<\r\n")
                                       : QStringLiteral("von der Unterklasse \r\n  >") + unter + QStringLiteral("<\r\n");
    const QString zu = zurUnterklasse ? QStringLiteral("zur Unterklasse \r\n  >") + unter + QStringLiteral("<\r\n")
                                      : QStringLiteral("zur Hauptklasse\r\n  >") + haupt + QStringLiteral("<\r\n");
    return QStringLiteral("ACHTUNG:\r\n\r\nSoll der Befund: ") + QString::number(lfdNr) + QStringLiteral(" - ") + kurztext +
           QStringLiteral("\r\n") + von + zu + QStringLiteral("verschoben werden?");
}

KatalogSchreiber::KatalogSchreiber(core::TDataModule01& dm) : dm_(dm) {}

// Only what the user changed against the row as shown (`gelesen`), under the row's lock: a text or tick
// another workstation changed meanwhile stays, the same field changed both ways and a row deleted meanwhile
// are refused naming it. Without a read copy every field is written.
core::WriteResult KatalogSchreiber::aendere(const QString& tabelle, int lfdNr, core::Record werte, core::GelesenerSatz& gelesen) {
    // The three change methods pass only their own fields; the key and the user's mark are added
    // here, so neither can be forgotten. `werte` is a copy, and the public methods take `gelesen`
    // by value, so nothing done to either reaches the caller's data.
    werte.set(QStringLiteral("LfdNr"), lfdNr);
    werte.set(QStringLiteral("AendKenn"), dm_.GlNKz);
    return core::updateGelesen(dm_.db(), tabelle, werte, gelesen);
}

// A hauptklasse above 0 creates a sub-class of it; 0 or less creates a new main class.
core::WriteResult KatalogSchreiber::neueKlasse(int hauptklasse, const QString& name, bool statLi, const QDateTime& jetzt) {
    // The trimmed name serves the check only; the name is stored as typed, including blanks at its
    // ends.
    if (name.trimmed().isEmpty()) return core::WriteResult::refused(eingabeFehler(kKeineKlassenbezeichnung), QStringLiteral("Klasse"));
    const auto neu = [&] {
        // The record is built inside the callback because a main class needs its new number twice,
        // as LfdNr and as Gruppe. With 20 as the next number, hauptklasse 0 gives Gruppe 20 and
        // hauptklasse 5 gives Gruppe 5. The number is also what the caller gets back.
        const int n = core::withNextLfdNr(dm_.db(), QStringLiteral("VAKO033"), [&](int next) {
            core::insertRecord(dm_.db(), QStringLiteral("VAKO033"),
                               core::Record{{"LfdNr", next}, {"Gruppe", hauptklasse > 0 ? hauptklasse : next}, {"Klasse", name},
                                            {"StatLi", statLi ? 1 : 0}, {"Mandant", dm_.GlMandant.toInt()}, {"ErstDat", jetzt},
                                            {"ErstKenn", dm_.GlNKz}});
        });
        return core::WriteResult::saved(n);
    };
    // a sub-class is written under its main class's lock
    return schreibe(kSchreibKlasseFehler, [&] { return hauptklasse > 0 ? unterKlasse(dm_.db(), hauptklasse, neu) : neu(); });
}

// The tick knows two states, the column more. If StatLi was read as NULL and the box is still
// ticked, the read value is passed on and the field counts as unchanged; once the box is cleared,
// the comparison fails and 0 is written.
core::WriteResult KatalogSchreiber::klasseAendern(int lfdNr, const QString& name, bool statLi, const QDateTime& jetzt,
                                                  core::GelesenerSatz gelesen) {
    if (name.trimmed().isEmpty()) return core::WriteResult::refused(eingabeFehler(kKeineKlassenbezeichnung), QStringLiteral("Klasse"));
    // the tick shows an empty StatLi ticked: left so, it keeps what was read
    const QVariant tick = core::wieGelesen(gelesen, QStringLiteral("StatLi"), statLi ? 1 : 0,
                                           [&](const QVariant& alt) { return statLiAngehakt(alt) == statLi; });
    return schreibe(kSchreibKlasseFehler, [&] {
        return aendere(QStringLiteral("VAKO033"), lfdNr, {{"Klasse", name}, {"StatLi", tick}, {"AendDat", jetzt}}, gelesen);
    });
}

// Only the short text is required; an empty long text is accepted. The record leaves LfdNr_VAKO034
// out, and that is what makes the row a finding: the reads and the class deletion recognise
// findings by a null there.
core::WriteResult KatalogSchreiber::neuerBefund(int klasse, const QString& kurz, const QString& lang, const QDateTime& jetzt) {
    if (kurz.trimmed().isEmpty()) return core::WriteResult::refused(eingabeFehler(kKeinBefund), QStringLiteral("Kurztext"));
    return schreibe(kSchreibBefundFehler, [&] {
        // The class lock keeps the insert and klasseLoeschen apart: either the finding is
        // committed first and is deleted with the class, or the class is already gone and the
        // insert fails.
        return unterKlasse(dm_.db(), klasse, [&] {
            const int n = core::withNextLfdNr(dm_.db(), kBefunde, [&](int next) {
                core::insertRecord(dm_.db(), kBefunde,
                                   core::Record{{"LfdNr", next}, {"LfdNr_VAKO033", klasse}, {"Kurztext", kurz}, {"Langtext", lang},
                                                {"Mandant", dm_.GlMandant.toInt()}, {"ErstDat", jetzt}, {"ErstKenn", dm_.GlNKz}});
            });
            return core::WriteResult::saved(n);
        });
    });
}

// Takes no class lock, since the row stays in its class. The class number is not among the values,
// so a move by another workstation in the meantime is not undone by saving the texts.
core::WriteResult KatalogSchreiber::befundAendern(int lfdNr, const QString& kurz, const QString& lang, const QDateTime& jetzt,
                                                  core::GelesenerSatz gelesen) {
    if (kurz.trimmed().isEmpty()) return core::WriteResult::refused(eingabeFehler(kKeinBefund), QStringLiteral("Kurztext"));
    return schreibe(kSchreibBefundFehler, [&] {
        return aendere(kBefunde, lfdNr, {{"Kurztext", kurz}, {"Langtext", lang}, {"AendDat", jetzt}}, gelesen);
    });
}

// Adds a row to the same table as the findings, tied to its finding by LfdNr_VAKO034. The class is
// stored too and is the one locked, so `klasse` must still exist or the write fails. The text is
// not checked, so an empty one is accepted.
core::WriteResult KatalogSchreiber::neueEmpfehlung(int befund, int klasse, const QString& text, const QDateTime& jetzt) {
    return schreibe(kSchreibEmpfehlungFehler, [&] {
        return unterKlasse(dm_.db(), klasse, [&] {
            const int n = core::withNextLfdNr(dm_.db(), kBefunde, [&](int next) {
                core::insertRecord(dm_.db(), kBefunde,
                                   core::Record{{"LfdNr", next}, {"LfdNr_VAKO034", befund}, {"LfdNr_VAKO033", klasse},
                                                {"Kurztext", QStringLiteral("Empfehlung")}, {"Langtext", text},
                                                {"Mandant", dm_.GlMandant.toInt()}, {"ErstDat", jetzt}, {"ErstKenn", dm_.GlNKz}});
            });
            return core::WriteResult::saved(n);
        });
    });
}

// Only the long text can change; Kurztext keeps the fixed word given by neueEmpfehlung.
core::WriteResult KatalogSchreiber::empfehlungAendern(int lfdNr, const QString& text, const QDateTime& jetzt, core::GelesenerSatz gelesen) {
    return schreibe(kSchreibEmpfehlungFehler, [&] {
        return aendere(kBefunde, lfdNr, {{"Langtext", text}, {"AendDat", jetzt}}, gelesen);
    });
}

core::WriteResult KatalogSchreiber::verschieben(int befund, int klasse) {
    return schreibe(kVerschiebFehler, [&] {
        // The lock is on the target class, so a finding cannot be moved into a class that is being
        // deleted.
        return unterKlasse(dm_.db(), klasse, [&] {
            const int n = core::updateRows(dm_, kBefunde, {{"LfdNr_VAKO033", klasse}},
                                           db::Conditions(dm_.db().dialect()).equals(QStringLiteral("LfdNr"), befund), false);
            // No row matched, so the finding is gone. Refusing instead of failing keeps this
            // sentence, because schreibe replaces only the text of failures, and unterKlasse
            // returns without a commit.
            if (n == 0)
                return core::WriteResult::refused(
                    QStringLiteral("Der Befund %1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht.").arg(befund));
            return core::WriteResult::saved(befund);
        });
    });
}

// Only reads; nothing is locked yet. What it finds serves the question to the user, and
// klasseLoeschen does not rely on the group still being the same.
KlassenLoeschung KatalogSchreiber::klassenLoeschung(int klasse, bool haupt, const QString& name) const {
    KlassenLoeschung l;
    // The chosen class stays in first place, ahead of its sub-classes. klasseLoeschen depends on
    // this order for its result and for working through the classes backwards.
    l.klassen = {klasse};
    QString warnung;
    try {
        if (haupt) {
            const QList<int> gruppe = ObjektBefundStamm(dm_).klassenGruppe(klasse);
            for (int n : gruppe)
                if (!l.klassen.contains(n)) l.klassen << n;
        }
        db::Conditions w(dm_.db().dialect());
        // Counts findings only, as recommendations have LfdNr_VAKO034 set. Rows marked as deleted
        // count too, because LoeDat is not tested and the deletion removes them as well.
        w.in(QStringLiteral("LfdNr_VAKO033"), l.klassen).isNull(QStringLiteral("LfdNr_VAKO034"));
        for (const db::Row& r : dm_.db().select(QStringLiteral("SELECT LfdNr FROM VAKO034") + w.where() + QStringLiteral(" ORDER BY LfdNr"), w.binds()))
            l.befunde << r.toInt(QStringLiteral("LfdNr"));
        const int m = int(l.befunde.size());
        if (haupt) {
            // A main class without sub-classes and findings gets the bare question. For the
            // classes 5, 8, 9 with four findings the warning names 2 sub-classes and 4 findings;
            // the main class itself is subtracted.
            if (l.klassen.size() > 1 || m > 0) {
                warnung = l.klassen.size() <= 1
                              ? QStringLiteral("Die Klasse besitzt ") + QString::number(m) + QStringLiteral(" Stamm-Befunde\r\n\r\n")
                              : QStringLiteral("Die Klasse besitzt ") + QString::number(l.klassen.size() - 1) +
                                    QStringLiteral(" Unterklassen\r\nund insgesamt ") + QString::number(m) +
                                    QStringLiteral(" Stamm-Befunde\r\n\r\n");
            }
        } else {
            QString fehler;
            // Usage is looked up for a sub-class only; for a main class the question speaks of
            // sub-classes and findings. The sentences are collected one after the other, and the
            // blank line follows only if there is at least one.
            const int n = ObjektBefundStamm(dm_).verwendung(klasse, false, &fehler);
            if (n > 0) warnung += QStringLiteral("Die Unterklasse wird bei ") + QString::number(n) + QStringLiteral(" Objekt/en VERWENDET!\r\n");
            if (m > 0) warnung += QStringLiteral("Die Unterklasse besitzt ") + QString::number(m) + QStringLiteral(" Befunde!\r\n");
            if (!warnung.isEmpty()) warnung += QStringLiteral("\r\n");
        }
    } catch (const db::DbError&) {
        // The question is still built, but without a warning, since numbers from a read that broke
        // off could mislead. A filled lesefehler tells the caller that the counts are missing.
        l.lesefehler = kLeseAnzahlFehler;
        warnung.clear();
    }
    l.frage = QStringLiteral("Frage zum LÖSCHEN:\r\n\r\n") + warnung +
              QStringLiteral("Sind Sie sich absolut sicher, die angewählte Klasse:\r\n\r\n>>>    ") + name +
              QStringLiteral("\r\n\r\nendgültig zu LÖSCHEN?");
    return l;
}

// Removes the rows for good instead of setting LoeDat, all in one transaction. Which rows go is
// worked out again here from l.klassen; the findings listed in `l` are not used.
core::WriteResult KatalogSchreiber::klasseLoeschen(const KlassenLoeschung& l) {
    return schreibe(kLoeschKlasseFehler, [&] {
        db::Connection& c = dm_.db();
        db::Transaction t(c);
        // The classes are locked first, so no sub-class is added any more; then their sub-classes, read and
        // locked now, then the findings: a sub-class or finding written meanwhile goes too, and one written
        // later finds its class gone (core::klasseSperren).
        db::Conditions eigene(c.dialect());
        // The rows read are not used; this select serves only to lock them. Ascending order means
        // that two deletions running at once ask for their locks in the same order and do not
        // block each other.
        eigene.in(QStringLiteral("LfdNr"), l.klassen);
        c.select(QStringLiteral("SELECT LfdNr FROM VAKO033") + eigene.where() + QStringLiteral(" ORDER BY LfdNr") + c.dialect().forUpdate(),
                 eigene.binds());
        // Joined by OR to catch the classes themselves and whatever names them as group. If 5 and
        // 8 were listed and 9 was added under 5 since then, `weg` grows from 5, 8 to 5, 8, 9.
        db::Conditions gruppe(c.dialect(), db::Conditions::Join::Or);
        gruppe.in(QStringLiteral("LfdNr"), l.klassen).in(QStringLiteral("Gruppe"), l.klassen);
        QList<int> weg = l.klassen;
        for (const db::Row& r : c.select(QStringLiteral("SELECT LfdNr FROM VAKO033") + gruppe.where() + QStringLiteral(" ORDER BY LfdNr") +
                                             c.dialect().forUpdate(),
                                         gruppe.binds()))
            if (!weg.contains(r.toInt(QStringLiteral("LfdNr")))) weg << r.toInt(QStringLiteral("LfdNr"));
        db::Conditions klassen(c.dialect());
        klassen.in(QStringLiteral("LfdNr_VAKO033"), weg).isNull(QStringLiteral("LfdNr_VAKO034"));
        // Recommendations have to go first: the subselect finds them through their findings, which
        // must still be there. They are matched by the finding's number, not by the class number
        // they carry themselves.
        c.execute(QStringLiteral("DELETE FROM VAKO034 WHERE LfdNr_VAKO034 IN (SELECT LfdNr FROM VAKO034") + klassen.where() +
                      QStringLiteral(")"),
                  klassen.binds());
        c.execute(QStringLiteral("DELETE FROM VAKO034") + klassen.where(), klassen.binds());
        // Objects and articles keep the class name they copied but no number a later class would take over;
        // the mappings to other databases go with the class.
        static const core::Folgen folgen = {
            {QStringLiteral("VAKO033"), core::Folge::Mitloeschen}, {QStringLiteral("VAKO034"), core::Folge::Mitloeschen},
            {QStringLiteral("VAKO037"), core::Folge::Mitloeschen}, {QStringLiteral("VAKO010"), core::Folge::Loesen},
            {QStringLiteral("A_VAKO010"), core::Folge::Loesen}, {QStringLiteral("VAKO046"), core::Folge::Loesen}};
        // `weg` starts with the chosen class and new finds are appended, so walking it backwards
        // reaches the main class last. The references are settled while the class rows still
        // exist; these go in the next statement.
        for (auto k = weg.crbegin(); k != weg.crend(); ++k) core::regleVerweise(dm_, QStringLiteral("VAKO033"), *k, folgen);   // sub-classes first
        db::Conditions zeilen(c.dialect());
        zeilen.in(QStringLiteral("LfdNr"), weg);
        c.execute(QStringLiteral("DELETE FROM VAKO033") + zeilen.where(), zeilen.binds());
        core::halt("klasse.geloescht");
        t.commit();
        // value(0) gives 0 for an empty list, where at(0) would read past its end.
        return core::WriteResult::saved(l.klassen.value(0));
    });
}

// Rows marked as deleted are included, in line with befundLoeschen, which removes them too. -1
// means that the count is unknown, not that there are no recommendations.
int KatalogSchreiber::empfehlungAnzahl(int befund) const {
    try {
        return dm_.db().scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO034 WHERE LfdNr_VAKO034=?"), {befund}).toInt();
    } catch (const db::DbError&) {
        return -1;
    }
}

// Serves findings and recommendations alike. For finding 12 with the recommendations 30 and 31 the
// statement removes three rows; for 30 alone just that one, as no row names it as its finding. A
// single statement keeps a finding from vanishing without its recommendations.
core::WriteResult KatalogSchreiber::befundLoeschen(int lfdNr) {
    return schreibe(kLoeschBefundFehler, [&] {
        const int n = dm_.db().execute(QStringLiteral("DELETE FROM VAKO034 WHERE LfdNr=? OR LfdNr_VAKO034=?"), {lfdNr, lfdNr});
        // No match means that the row was already gone. Unlike in verschieben this counts as a
        // failure, so the user sees the general sentence.
        if (n == 0) return core::WriteResult::failed(kLoeschBefundFehler);
        return core::WriteResult::saved(lfdNr);
    });
}

} // namespace findings
