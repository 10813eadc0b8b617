#include "documents/A_DokuVW.h"
#include "db/Dialect.h"
#include "core/Feldlaenge.h"
#include "core/DokumentAblage.h"

#include "core/AnzeigeText.h"
#include "core/FeldWert.h"
#include "core/Haltepunkt.h"
#include "core/KlassenSperre.h"
#include "core/a_univ_rout.h"
#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/KundenDaten.h"
#include "core/Record.h"
#include "core/Series.h"
#include "core/TableDataset.h"
#include "core/a_VAKO_Listen.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateiImOrdner.h"
#include "platform/DatenbankDatei.h"
#include "platform/DateText.h"
#include "platform/PathMapping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

namespace documents {

const QString kMarkerDatei = QStringLiteral("QVX_DokKtrl.ini");
const QString kGeloescht = QStringLiteral("Geloescht");
const QString kLageplan = QStringLiteral("Lageplan");
const QString kMaterial = core::kZuordnungMaterial;
const QString kOrdnerFehlt = QStringLiteral(
    ">>>>> FEHLER <<<<<<\r\n\r\nDas erforderliche Dokumentenverzeichnis ist NICHT VERFÜGBAR!\r\nBitte wenden Sie sich an Ihren "
    "Softwarebetreuer!");
const QString kKeineArt = QStringLiteral("Fehlende Eingabe:\r\n\r\nBitte geben Sie die erforderliche Dokumenten-Art an!");
const QString kKeinTitel = QStringLiteral("Fehlende Eingabe:\r\n\r\nBitte geben Sie den erforderlichen Dokumenten-Titel an!");
const QString kSchreibFehler =
    QStringLiteral("SCHREIBFEHLER:\r\n\r\nDas importierte Dokument konnte nicht in die Datenbank eingetragen werden.");
const QString kUebertragFehler = QStringLiteral(
    "ACHTUNG ACHTUNG:\r\n\r\nDas Dokument konnte nicht in die Ablage übertragen werden.\r\nBitte versuchen Sie es noch einmal!");
const QString kAenderungOhneSatz = QStringLiteral(
    "ACHTUNG ACHTUNG:\r\n\r\nDas Ursprungsdokument konnte nicht gelesen werden.\r\nDie Änderung wird nicht ausgeführt!");
const QString kGeloeschtOk = QStringLiteral("Verarbeitungshinweis:\r\n\r\nDas Dokument wurde wunschgemäß GELÖSCHT!\r\n\r\n");
const QString kLoeschFehler = QStringLiteral("Fehler-Hinweis:\r\n\r\nDas Dokument konnte NICHT GELÖSCHT werden!\r\n\r\n");

QString ordnerOhneMarker(const QString& ordner) {
    return QStringLiteral(">>>>> HINWEIS <<<<<<\r\n\r\nDas Dokumentenverzeichnis \"") + core::anzeigePfad(ordner) +
           QStringLiteral("\" ist möglicherweise nicht korrekt\r\nBitte wenden Sie sich an Ihren Softwarebetreuer!");
}

QString dateiFehlt(const QString& pfad) {
    return QStringLiteral("Meldung:\r\n\r\nDie Datei:\r\n") + core::anzeigePfad(pfad) + QStringLiteral("\r\nwurde nicht gefunden!");
}

QString loeschFrage(const QString& dateiName, const QDateTime& uebDatum) {
    return QStringLiteral("LÖSCH-ANFORDERUNG!\r\n\r\nSoll das Dokument: ") + dateiName + QStringLiteral("\r\neingetragen am: ") +
           platform::dateText(uebDatum.date()) + QStringLiteral("\r\nwirklich GELÖSCHT werden?\r\n\r\n") +
           QStringLiteral("(bitte schliessen Sie das Dokument vor dem Löschen, falls es noch geöffnet ist)");
}

QString loeschFehltText(const QString& dateiName) {
    return QStringLiteral("Fehler-Hinweis:\r\n\r\nDas gewünschte Dokument mit dem Namen <") + dateiName +
           QStringLiteral("\r\n wurde nicht gefunden!\r\n Der Datenbanksatz wird als gelöscht markiert!\r\n\r\n");
}


QString dokumentOrdnerNativ(core::TDataModule01& dm) { return platform::mapPath(core::dokumentOrdner(dm)); }

QString dokumentPfad(core::TDataModule01& dm, const QString& dateiName) {
    const QString ordner = dokumentOrdnerNativ(dm);
    return ordner.isEmpty() ? QString() : QDir(ordner).filePath(dateiName);
}

bool imDokumentOrdner(core::TDataModule01& dm, const QString& pfad) {
    return !pfad.trimmed().isEmpty() && platform::dateiImOrdner(core::dokumentOrdner(dm), QFileInfo(pfad).absoluteFilePath()).ok();
}

OrdnerZustand pruefeOrdner(core::TDataModule01& dm, bool anlegen) {
    const QString ordner = dokumentOrdnerNativ(dm);
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir()) {
        if (anlegen && !ordner.isEmpty()) QDir().mkpath(ordner);
        return OrdnerZustand::Fehlt;
    }
    return QFileInfo::exists(QDir(ordner).filePath(kMarkerDatei)) ? OrdnerZustand::Ok : OrdnerZustand::OhneMarker;
}

QString Erstelle_DateiName(int jahr, qint64 nummer, const QString& quellName) {
    const int punkt = quellName.lastIndexOf(QLatin1Char('.'));
    const QString endung = punkt >= 0 ? quellName.mid(punkt) : QString();
    return QStringLiteral("D") + QString::number(jahr) + QLatin1Char('_') + QString::number(nummer).rightJustified(6, QLatin1Char('0')) +
           endung;
}

namespace {

int startJahr(const core::TDataModule01& dm, const QDateTime& jetzt) {
    const QDate heute = QDate::fromString(dm.GlHeute, QStringLiteral("dd.MM.yyyy"));
    return heute.isValid() ? heute.year() : jetzt.date().year();
}

// Title and keyword as typed; the kind, a choice, typed is stored without blanks at its ends and, left so, as read.
// A change (`gelesen` not empty) writes a link, the title of the tree and the catalogue marker only as the
// user changed them: a link shown as read (an empty link is NULL or 0 alike) goes back as read, the tree's
// title follows the kind only when the kind shows another, the marker only with its link; the status is the
// filing's alone.
void setzeDaten(core::Record& rec, const DokumentDaten& d, const core::GelesenerSatz& gelesen = {}) {
    const auto gelesenerLink = [&](const QString& spalte) { return QString::number(gelesen.werte.toInt(spalte)); };
    rec.set(QStringLiteral("DokArt"), core::getipptInForm(gelesen, QStringLiteral("DokArt"), d.dokArt, core::ohneRand));
    rec.set(QStringLiteral("TreeTitle"), core::wieGezeigt(gelesen, QStringLiteral("TreeTitle"), core::ohneRand(gelesen.werte.str(QStringLiteral("DokArt"))),
                                                          core::ohneRand(d.dokArt), [&] { return core::ohneRand(d.dokArt); }));
    rec.set(QStringLiteral("Titel"), d.titel);
    rec.set(QStringLiteral("Stichwort"), d.stichwort);
    const auto link = [&](const QString& spalte, int wert) {
        rec.set(spalte, core::wieGezeigt(gelesen, spalte, gelesenerLink(spalte), QString::number(wert), [wert] { return QVariant(wert); }));
    };
    link(QStringLiteral("LfdNr_VAKO001"), d.u_001);
    link(QStringLiteral("LfdNr_VAKO010_A"), d.u_010A);
    link(QStringLiteral("LfdNr_VAKO010"), d.u_010);
    link(QStringLiteral("LfdNr_VAKO030"), d.u_030);
    link(QStringLiteral("LfdNr_VAKO040"), d.u_040);
    link(QStringLiteral("LfdNr_VAKO041"), d.u_041);
    rec.set(QStringLiteral("ArtikelNr"), d.artikelNr);
    rec.set(QStringLiteral("Zuordnung1"), core::wieGezeigt(gelesen, QStringLiteral("Zuordnung1"), gelesenerLink(QStringLiteral("LfdNr_VAKO030")),
                                                           QString::number(d.u_030), [&] { return d.u_030 > 0 ? d.zuordnung : QString(); }));
    if (gelesen.leer()) rec.set(QStringLiteral("Status"), QString());
}

const QString kImport = QStringLiteral(".import_");
const QString kTempEndung = QStringLiteral(".tmp");
// Beside a stored file from its rename to the commit of its row: a kill in between leaves it, and the
// file it names is then known to have no row.
const QString kOffenEndung = QStringLiteral(".offen");
QString offenMarke(const QString& name) { return kImport + name + kOffenEndung; }

// Any entry counts, a link that leads nowhere too.
bool eintrag(const platform::OffenerOrdner& ordner, const QString& name) {
    return ordner.art(name) != platform::OffenerOrdner::Art::Fehlt;
}

bool belegt(const platform::OffenerOrdner& ordner, const QString& name) {
    return eintrag(ordner, name) || eintrag(ordner.unterordner(kGeloescht), name) || eintrag(ordner, offenMarke(name));
}

// The class a document is filed for is locked until the row commits: a class deleted meanwhile would
// leave its number for the next new class.
bool klasseDa(db::Connection& c, const DokumentDaten& d) { return d.u_030 <= 0 || core::katalogKlasseSperren(c, d.u_030, d.zuordnung); }

platform::OffenerOrdner oeffneAblage(core::TDataModule01& dm, bool anlegen = false) {
    return platform::OffenerOrdner::oeffnen(core::dokumentOrdner(dm), {}, anlegen);
}

} // namespace

int importResteRegeln(core::TDataModule01& dm, const QDateTime& vor) {
    // drive not there: nothing of ours to settle
    const platform::OffenerOrdner ordner = oeffneAblage(dm);
    return core::resteRegeln(ordner, {kImport + QLatin1Char('*') + kTempEndung, kImport + QLatin1Char('*') + kOffenEndung}, vor,
                             [&](const QString& datei) {
        if (datei.endsWith(kTempEndung)) return ordner.entfernen(datei);   // a copy that never got its number
        const QString name = datei.mid(kImport.size(), datei.size() - kImport.size() - kOffenEndung.size());
        try {
            db::Connection& c = dm.db();
            const bool hatZeile = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::Resolver(c).table(QStringLiteral("VAKO091")) +
                                               QStringLiteral(" WHERE DateiName=?"),
                                           {name})
                                      .toInt() > 0;
            if (!hatZeile && ordner.art(name) == platform::OffenerOrdner::Art::Datei) {
                // a younger file of that name is another import's, which took the number again
                if (ordner.geaendertSeit(name) >= vor.toMSecsSinceEpoch()) return false;
                if (!ordner.entfernen(name)) return false;
            }
        } catch (const db::DbError&) {
            return false;   // decided by a later import
        }
        return ordner.entfernen(datei);
    });
}

AblageErgebnis dokumentAblegen(core::TDataModule01& dm, const QString& quelle, const DokumentDaten& d, const QDateTime& jetzt) {
    const QFileInfo src(quelle);
    if (!src.isFile()) return core::WriteResult::refused(QStringLiteral("Die angegebene Datei ") + src.fileName() + QStringLiteral("existiert nicht!"));
    QFile von;   // what is checked is what is copied, whatever the name leads to meanwhile
    if (QString nein; !platform::oeffneGewaehlteDatei(quelle, von, &nein))
        return nein.isEmpty() ? core::WriteResult::failed(kUebertragFehler) : core::WriteResult::refused(nein);
    if (d.dokArt.trimmed().isEmpty()) return core::WriteResult::refused(kKeineArt, QStringLiteral("DokArt"));
    if (d.titel.trimmed().isEmpty()) return core::WriteResult::refused(kKeinTitel, QStringLiteral("Titel"));
    // every step below acts on the store opened here, whatever is renamed or swapped meanwhile
    const platform::OffenerOrdner ordner = oeffneAblage(dm, true);
    if (!ordner.ok()) return core::WriteResult::failed(kUebertragFehler + QStringLiteral("\r\n\r\n") + ordner.fehler());
    importResteRegeln(dm);
    // The copy, which may take long, is made before the number is drawn, under a name no document
    // carries; the lock on the numbers is held only for the insert and the rename.
    const QString temp = kImport + QUuid::createUuid().toString(QUuid::Id128) + kTempEndung;
    struct Aufraeumen {
        const platform::OffenerOrdner& ordner;
        QString name, marke;
        ~Aufraeumen() {
            if (!name.isEmpty()) ordner.entfernen(name);
            if (!marke.isEmpty()) ordner.entfernen(marke);
        }
    } weg{ordner, {}, {}};
    {
        QFile nach;
        if (!ordner.neu(temp, nach)) return core::WriteResult::failed(kUebertragFehler);
        weg.name = temp;
        while (!von.atEnd()) {
            const QByteArray stueck = von.read(1 << 20);
            if (stueck.isEmpty() || nach.write(stueck) != stueck.size()) return core::WriteResult::failed(kUebertragFehler);
        }
        if (!nach.flush()) return core::WriteResult::failed(kUebertragFehler);
        von.close();
    }
    core::halt("dokument.kopiert");
    AblageErgebnis erg;
    try {
        db::Connection& c = dm.db();
        db::Transaction t(c);
        if (!klasseDa(c, d)) return core::WriteResult::failed(kSchreibFehler);
        const QString tabelle = db::Resolver(c).table(QStringLiteral("VAKO091"));
        // the file number is the next but one: the row itself takes highest + 1 below
        qint64 nummer = core::highestNumber(c, core::series::lfdNr, {}, tabelle) + 2;
        const int jahr = startJahr(dm, jetzt);
        QString name = Erstelle_DateiName(jahr, nummer, src.fileName());
        while (belegt(ordner, name)) name = Erstelle_DateiName(jahr, ++nummer, src.fileName());
        QDateTime orgDatum = src.lastModified();
        orgDatum.setTime(QTime(orgDatum.time().hour(), orgDatum.time().minute()));
        core::Record rec;
        setzeDaten(rec, d);
        rec.set(QStringLiteral("DateiName"), name);
        rec.set(QStringLiteral("DateiNameOrg"), core::ersteZeichen(src.fileName(), 50));
        rec.set(QStringLiteral("OrgDatum"), orgDatum);
        rec.set(QStringLiteral("UebDatum"), jetzt);
        rec.set(QStringLiteral("ErstKenn"), dm.GlNKz);
        const core::WriteResult w = core::postRow(dm, QStringLiteral("VAKO091"), rec, core::PostMode::Insert);
        if (!w.ok()) return w.isRefused() ? w : core::WriteResult::failed(kSchreibFehler);
        QFile marke;
        if (!ordner.neu(offenMarke(name), marke)) return core::WriteResult::failed(kUebertragFehler);
        weg.marke = offenMarke(name);
        marke.close();
        // never onto an entry of the name: the rename is refused then
        if (!ordner.verschieben(temp, ordner, name, false)) return core::WriteResult::failed(kUebertragFehler);
        weg.name = name;   // until the row is committed, the stored file goes again on any failure
        core::halt("dokument.vorCommit");
        t.commit();
        weg.name.clear();
        erg = core::WriteResult::saved(w.key);
        erg.dateiName = name;
    } catch (const db::DbError& e) {
        return AblageErgebnis(core::WriteResult::failed(e));
    }
    return erg;
}

core::GelesenerSatz gelesenesDokument(core::TDataModule01& dm, const db::Row& zeile) {
    db::Connection& c = dm.db();
    const auto voll = c.first(QStringLiteral("SELECT * FROM ") + db::Resolver(c).table(QStringLiteral("VAKO091")) + QStringLiteral(" WHERE LfdNr=?"),
                              {zeile.value(QStringLiteral("LfdNr"))});
    if (!voll) return {};
    // what the window shows is what it read, even where the row changed since the list was filled
    core::Record werte = core::Record::fromRow(*voll);
    const core::Record gezeigt = core::Record::fromRow(zeile);
    for (const QString& f : gezeigt.fields())
        if (werte.has(f)) werte.set(f, gezeigt.value(f));
    return {werte, QStringLiteral("Das Dokument ") + werte.str(QStringLiteral("Titel")).trimmed()};
}

core::WriteResult dokumentAendern(core::TDataModule01& dm, int lfdNr, const DokumentDaten& d, const QDateTime& jetzt,
                                  core::GelesenerSatz gelesen) {
    if (d.dokArt.trimmed().isEmpty()) return core::WriteResult::refused(kKeineArt, QStringLiteral("DokArt"));
    if (d.titel.trimmed().isEmpty()) return core::WriteResult::refused(kKeinTitel, QStringLiteral("Titel"));
    return core::guardWrite([&] {
        db::Connection& c = dm.db();
        db::Transaction t(c);
        // the class before the row, in the order its deletion takes them; a link the row already holds is
        // written again as it is, one to a class gone meanwhile is refused
        const bool klasse = klasseDa(c, d);
        const auto alt = lfdNr > 0 ? c.first(QStringLiteral("SELECT LfdNr_VAKO030, Zuordnung1, DokArt, TreeTitle FROM ") +
                                                 db::Resolver(c).table(QStringLiteral("VAKO091")) + QStringLiteral(" WHERE LfdNr=?") +
                                                 c.dialect().forUpdate(),
                                             {lfdNr})
                                   : std::nullopt;
        if (!alt) return core::WriteResult::refused(kAenderungOhneSatz);
        if (!klasse && (alt->toInt(QStringLiteral("LfdNr_VAKO030")) != d.u_030 ||
                        alt->str(QStringLiteral("Zuordnung1")).compare(d.zuordnung, Qt::CaseInsensitive) != 0))
            return core::WriteResult::failed(kSchreibFehler);
        core::Record rec;
        rec.set(QStringLiteral("LfdNr"), lfdNr);
        setzeDaten(rec, d, gelesen.leer() ? core::GelesenerSatz{core::Record::fromRow(*alt), {}} : gelesen);
        if (!gelesen.leer()) core::wieGelesenLassen(rec, gelesen, d.wieBeimLesen);
        rec.set(QStringLiteral("AendKenn"), dm.GlNKz);
        rec.set(QStringLiteral("AendDat"), jetzt);
        const core::WriteResult w = core::postEdit(dm, QStringLiteral("VAKO091"), rec, gelesen);
        if (!w.ok()) return w;
        t.commit();
        return core::WriteResult::saved(lfdNr);
    });
}

Loeschung dokumentLoeschen(core::TDataModule01& dm, int lfdNr, const QDateTime& jetzt) {
    try {
        db::Connection& c = dm.db();
        // The file is looked at under the row's lock: a deletion of the same document on another workstation
        // has either ended (its move committed or undone) or waits until this one has.
        db::Transaction t(c);
        const auto row = c.first(QStringLiteral("SELECT DateiName FROM ") + db::Resolver(c).table(QStringLiteral("VAKO091")) +
                                     QStringLiteral(" WHERE LfdNr=?") + c.dialect().forUpdate(),
                                 {lfdNr});
        const QString name = row ? row->str(QStringLiteral("DateiName")).trimmed() : QString();
        if (name.isEmpty()) return Loeschung::OhneDatei;
        // an unreachable folder says nothing about the file: the row stays
        const platform::OffenerOrdner ordner = oeffneAblage(dm);
        if (!ordner.ok() && !ordner.ordnerFehlt()) return Loeschung::Fehlgeschlagen;
        // the stored file is moved as the entry it is (a link is never followed), and only from inside the store
        if (ordner.art(name) == platform::OffenerOrdner::Art::Fehlt) {
            core::softDelete(dm, QStringLiteral("VAKO091"), lfdNr, jetzt);
            t.commit();
            return Loeschung::DateiFehlte;
        }
        if (!ordner.pruefe(name)) return Loeschung::Fehlgeschlagen;
        const platform::OffenerOrdner korb = ordner.unterordner(kGeloescht, true);
        if (!korb.ok()) return Loeschung::Fehlgeschlagen;
        // an earlier file of that name in "Geloescht" is kept: this one goes beside it
        QString ziel = name;
        for (int i = 2; eintrag(korb, ziel); ++i) ziel = name + QLatin1Char('.') + QString::number(i);
        if (core::softDelete(dm, QStringLiteral("VAKO091"), lfdNr, jetzt) != 1) return Loeschung::Fehlgeschlagen;
        if (!ordner.verschieben(name, korb, ziel, false)) return Loeschung::Fehlgeschlagen;   // the row stays unmarked
        try {
            core::halt("dokument.geloeschtVorCommit");
            t.commit();
        } catch (...) {
            korb.verschieben(ziel, ordner, name, false);
            throw;
        }
        return Loeschung::Geloescht;
    } catch (const db::DbError&) {
        return Loeschung::Fehlgeschlagen;
    }
}

core::GridQuery dokumentListe(core::TDataModule01& dm, const ListenFilter& f) {
    core::Dokumente091Args a = f.links;
    const QString art = f.art.trimmed();
    a.u_status.clear();
    a.u_dokart.clear();
    if (art.compare(QStringLiteral("GELÖSCHTE"), Qt::CaseInsensitive) == 0) a.u_status = QStringLiteral("L");
    else if (!art.isEmpty() && art.compare(QStringLiteral("ALLE"), Qt::CaseInsensitive) != 0) a.u_dokart = art;
    switch (f.sortierung.toUpper().unicode()) {
    case 'O': a.u_sort = QStringLiteral("OrgDatum DESC, Titel"); break;
    case 'D': a.u_sort = QStringLiteral("Titel,LfdNr_VAKO010,UebDatum DESC"); break;
    default: a.u_sort = QStringLiteral("UebDatum DESC, Titel"); break;
    }
    // whole days: from the start of the first to the end of the last
    a.u_datvon = f.von.isValid() ? f.von : QDate();
    a.u_datbis = f.bis.isValid() ? f.bis.addDays(1) : QDate();
    a.u_text = f.suchText;
    a.u_stern = true;
    const auto q = core::SQL_VAKO091_Abfrage(dm, a);
    return q ? *q : core::GridQuery{};
}

QStringList dokumentArten(core::TDataModule01& dm) {
    QSet<QString> gesehen;
    QStringList arten;
    auto neu = [&](const QString& s) {
        const QString t = s.trimmed();
        if (!t.isEmpty() && !gesehen.contains(db::Dialect::gross(t))) {
            gesehen.insert(db::Dialect::gross(t));
            arten << t;
        }
    };
    try {
        for (const QString& s : core::Versorg_Liste_vako058(dm, QStringLiteral("DOK"), QStringLiteral("DOKUMENTART")).li_ergtext) neu(s);
        for (const db::Row& r : dm.db().select(QStringLiteral("SELECT DISTINCT DokArt FROM ") +
                                               db::Resolver(dm.db()).table(QStringLiteral("VAKO091")) + QStringLiteral(" ORDER BY DokArt")))
            neu(r.str(QStringLiteral("DokArt")));
    } catch (const db::DbError&) {
    }
    arten.sort(Qt::CaseInsensitive);
    return arten;
}

QString linkZusammenfassung(core::TDataModule01& dm, const DokumentDaten& d) {
    QStringList z;
    auto wert = [&](const QString& sql, int nr, const QString& feld) -> QString {
        try {
            const auto r = dm.db().first(sql, {nr});
            return r ? r->str(feld) : QString();
        } catch (const db::DbError&) {
            return {};
        }
    };
    if (d.u_001 > 0) z << QStringLiteral("Kontakt: ") + wert(QStringLiteral("SELECT SuchName FROM VAKO001 WHERE LfdNr=?"), d.u_001, QStringLiteral("SuchName"));
    if (!d.artikelNr.isEmpty()) z << QStringLiteral("ArtNr: ") + d.artikelNr;
    const QString t010 = core::kundenTabelle(dm, QStringLiteral("VAKO010"));
    if (d.u_010A > 0)
        z << QStringLiteral("Platz:   ") + wert(QStringLiteral("SELECT ObjektBezeichnung FROM ") + t010 + QStringLiteral(" WHERE LfdNr=?"), d.u_010A,
                                              QStringLiteral("ObjektBezeichnung"));
    if (d.u_010 > 0 && d.u_010 != d.u_010A)
        z << QStringLiteral("Objekt:  ") + wert(QStringLiteral("SELECT ObjektBezeichnung FROM ") + t010 + QStringLiteral(" WHERE LfdNr=?"), d.u_010,
                                              QStringLiteral("ObjektBezeichnung"));
    if (d.u_030 > 0 && d.zuordnung.isEmpty())
        z << QStringLiteral("Klasse:  ") + wert(QStringLiteral("SELECT Klasse FROM VAKO033 WHERE LfdNr=?"), d.u_030, QStringLiteral("Klasse"));
    return z.join(QLatin1Char('\n'));
}

} // namespace documents
