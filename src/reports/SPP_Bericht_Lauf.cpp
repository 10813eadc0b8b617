#include "reports/SPP_Bericht_Lauf.h"

#include "core/BildAblage.h"
#include "core/DataModule.h"
#include "core/a_ZFkt_SPP_Auftrag.h"
#include "platform/DateText.h"
#include "platform/DatenbankDatei.h"
#include "reports/SPP_Bericht.h"
#include "reports/SPP_Bericht_Ablage.h"
#include "reports/SPP_PruefListe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

namespace reports {

BerichtsKopfDaten kopfAusBefunden(const db::Rows& befunde) {
    BerichtsKopfDaten k;
    k.status = QStringLiteral("0");
    if (befunde.isEmpty()) return k;
    QDate datum = befunde.first().date(QStringLiteral("Prf_Datum"));
    int status = 0;
    for (const db::Row& r : befunde) {
        const QDate d = r.date(QStringLiteral("Prf_Datum"));
        if (r.toInt(QStringLiteral("ObjektArt")) == 1 && d.isValid() && (!datum.isValid() || d > datum)) datum = d;
        const int fk = r.toInt(QStringLiteral("Fehlerklasse"));
        if (fk > status && fk < 7) status = fk;
    }
    k.prfDatum = datum.isValid() ? platform::dateText(datum) : QString();
    k.status = QString::number(status);
    return k;
}

int berichtsPruefer(const db::Row& z, int ausfMa) {
    const int eigener = z.toInt(QStringLiteral("LfdNr_VAKO005"));
    return eigener > 0 ? eigener : std::max(0, ausfMa);
}

BerichtsLauf::BerichtsLauf(core::TDataModule01& dm, LaufVorgaben v) : dm_(dm), v_(std::move(v)), k_(anfKontext(dm)) {
    v_.art = v_.art.toUpper();
    v_.auswahl.art = v_.art;
    v_.auswahl.auftrag = v_.auftrag;
}

db::Rows BerichtsLauf::daten(const db::Row& z) {
    const int platz = z.toInt(QStringLiteral("lfdnr_vako010"));
    const bool mitAuftrag = !v_.auftrag.isEmpty();
    if (v_.art == QLatin1Char('E'))
        return zeilen(dm_.db(), mitAuftrag ? befundeImAuftrag(k_, v_.auswahl, platz) : befundeDesPlatzes(k_, v_.auswahl, platz));
    // the inventory is the playground's, whatever an order holds of it
    if (mitAuftrag && v_.art == QLatin1Char('P')) {
        // the objects the playground has now belong to the order content before its list is made; a device
        // that could not be added stops the report, which would leave it out
        if (dm_.GlAtrArtKz.toInt() < 4) {
            const core::InhaltErgebnis inhalt = core::Check_AtrInhalt(dm_, core::SQL_PlatzObjekte(dm_, platz));
            if (!inhalt.ok) throw InhaltUnvollstaendig(inhalt.fehler + QStringLiteral("\r\n\r\nDer Bericht wird nicht erstellt."));
            hinweis_ = inhalt.hinweis;
        }
        return zeilen(dm_.db(), objekteImAuftrag(k_, v_.auswahl, platz));
    }
    AnfAuswahl a = v_.auswahl;
    a.mitPlatz = true;
    return zeilen(dm_.db(), objekteDesPlatzes(k_, a, platz));
}

BerichtsLauf::Vorbereitet BerichtsLauf::vorbereiten(const db::Row& z, bool bilder) {
    Vorbereitet v;
    try {
        v.rows = daten(z);
        v.hinweis = hinweisNehmen();
    } catch (const InhaltUnvollstaendig& e) {
        v.fehler = e.message();
        v.inhaltUnvollstaendig = true;
        return v;
    } catch (const db::DbError& e) {
        v.fehler = core::datenbankFehler(e);
        return v;
    }
    if (bilder && v_.art == QLatin1Char('E') && !v.rows.isEmpty()) {
        const QStringList dateien = berichtsBildDateien(v.rows, bilderFuer(v.rows));
        if (!dateien.isEmpty()) v.bilder = std::make_unique<BilderVorab>(dateien, kBildBox, v_.hoheBildqualitaet, core::bildAblagen(dm_));
    }
    return v;
}

const BildVerzeichnis& BerichtsLauf::bilderFuer(const db::Rows& rows) {
    const QList<int> kunden = objektKunden(dm_, objekteDerZeilen(rows, QStringLiteral("LfdNr_VAKO010")));
    auto it = bilder_.find(kunden);
    if (it == bilder_.end()) it = bilder_.emplace(kunden, berichtsBilder(dm_, kunden)).first;
    return it->second;
}

QString BerichtsLauf::hinweisNehmen() { return std::exchange(hinweis_, QString()); }

LaufSchritt BerichtsLauf::pdfFuerPlatz(const db::Row& z) { return schreiben(z, vorbereiten(z, false)); }

LaufSchritt BerichtsLauf::schreiben(const db::Row& z, Vorbereitet v) {
    LaufSchritt s;
    s.platz = z.toInt(QStringLiteral("lfdnr_vako010"));
    s.hinweis = v.hinweis;
    if (!v.fehler.isEmpty()) {
        s.fehler = v.fehler;
        s.abgebrochen = v.inhaltUnvollstaendig;
        return s;
    }
    db::Rows rows = std::move(v.rows);
    if (rows.isEmpty()) {
        s.leer = true;
        return s;
    }
    if (berichtsOrdnerAnlegen(dm_).isEmpty()) {
        s.fehler = QStringLiteral("FEHLER:\r\n\r\nDer Berichtsordner kann nicht angelegt werden:\r\n") + dm_.paths.sReportDir;
        return s;
    }
    // the name holds the order and the object's designation: the file stays in the folder whatever they say
    platform::DateiImOrdner ziel;
    const auto ablegen = [&](const QString& name) {
        ziel = berichtsDatei(dm_, name + QStringLiteral(".pdf"));
        if (!ziel.ok()) s.fehler = QStringLiteral("FEHLER:\r\n\r\nDer Bericht wurde nicht geschrieben.\r\n") + ziel.fehler;
        return ziel.ok() ? ziel.pfad : QString();
    };
    // the form lives for this playground only: its pictures are freed once its file is written
    QString grund;
    bool geschrieben = false;
    const QDateTime zeit = jetzt();
    if (v_.art == QLatin1Char('E')) {
        const BerichtsKopfDaten kd = kopfAusBefunden(rows);
        const int ma = berichtsPruefer(z, v_.ausfMa);
        const BildVerzeichnis& bilder = bilderFuer(rows);
        TFrmSPP_Bericht f(dm_, std::move(rows), QLatin1Char('E'), v_.auftrag, s.platz, kd.prfDatum, ma > 0 ? QString::number(ma) : QString(),
                          kd.status, BerichtArt::Bericht, zeit, &bilder);
        f.hoheBildqualitaet = v_.hoheBildqualitaet;
        if (v.bilder) f.bilderUebernehmen(std::move(v.bilder));
        s.name = f.dateiName(zeit);
        s.pdf = ablegen(s.name);
        if (s.pdf.isEmpty()) return s;
        geschrieben = f.pdfSchreiben(ziel, &grund);
    } else {
        TFrmSPP_PruefListe l(dm_, std::move(rows), v_.art, platform::dateText(v_.auswahl.von), platform::dateText(v_.auswahl.bis),
                             v_.auftrag, v_.part, s.platz, zeit);
        l.hoheBildqualitaet = v_.hoheBildqualitaet;
        s.name = l.dateiName(zeit);
        s.pdf = ablegen(s.name);
        if (s.pdf.isEmpty()) return s;
        geschrieben = l.pdfSchreiben(ziel, &grund);
    }
    if (!geschrieben) {
        s.fehler = QStringLiteral("FEHLER:\r\n\r\nDer Bericht konnte nicht als PDF geschrieben werden.\r\n") + grund;
        s.pdf.clear();
        return s;
    }
    // only the inspection report of an order is booked, and only a file that is there
    if (v_.art == QLatin1Char('E') && !v_.auftrag.isEmpty() && ziel.offen->art(ziel.rest) == platform::OffenerOrdner::Art::Datei) {
        const BuchungsZeile b{z.value(QStringLiteral("lfdnr_vako010")), z.str(QStringLiteral("AtrNrS")), z.value(QStringLiteral("LfdNr_VAKO001")),
                              z.value(QStringLiteral("LfdNr_VAKO061"))};
        const core::WriteResult w = berichtBuchen(dm_, v_.auftrag, s.name, b, zeit, true);
        s.gebucht = w.ok();
        if (!w.ok()) {
            // the booking left every row as it was: no file in the folder without its register row either
            s.fehler = w.message;
            ziel.entfernen();
            s.pdf.clear();
        }
    }
    return s;
}

QList<LaufSchritt> BerichtsLauf::alle(const db::Rows& plaetze, const std::function<bool(int, int, const QString&)>& weiter) {
    QList<LaufSchritt> out;
    const int n = int(plaetze.size());
    // the inspection report reads its next playground's rows and decodes its photos while this one is
    // written; the checklist makes its order content complete as it reads, so it reads in turn
    const bool voraus = v_.art == QLatin1Char('E');
    std::optional<Vorbereitet> naechster;
    for (int i = 0; i < n; ++i) {
        if (weiter && !weiter(i, n, plaetze.at(i).str(QStringLiteral("platzname")))) break;
        Vorbereitet dieser = naechster ? std::move(*naechster) : vorbereiten(plaetze.at(i), voraus);
        naechster.reset();
        if (voraus && i + 1 < n) naechster = vorbereiten(plaetze.at(i + 1), true);
        out << schreiben(plaetze.at(i), std::move(dieser));
        if (out.last().abgebrochen) break;   // the run stops where a device could not be added
    }
    return out;
}

core::WriteResult dateiUebernehmen(const platform::DateiImOrdner& quelle, const platform::DateiImOrdner& ziel, int versuche,
                                   const std::function<bool(int)>& warten) {
    const QString nichtGelesen = QStringLiteral("FEHLER:\r\n\r\nDie Datei kann nicht gelesen werden:\r\n");
    if (!quelle.ok() || !quelle.offen) return core::WriteResult::failed(nichtGelesen + quelle.fehler);
    int versuch = 0;
    while (quelle.offen->art(quelle.rest) == platform::OffenerOrdner::Art::Fehlt) {
        if (++versuch >= versuche)
            return core::WriteResult::failed(QStringLiteral("FEHLER:\r\n\r\nDie Datei wurde im PDF-Ordner nicht gefunden:\r\n") + quelle.pfad);
        if (warten && !warten(versuch))
            return core::WriteResult::failed(QStringLiteral("Die Übertragung der Liste wurde abgebrochen."));
    }
    // read through the PDF folder as opened: a link (to the open database, say) or anything no file is
    // refused naming it, never read and closed. The printer may still be writing: the file is read once it
    // can be opened.
    QFile q;
    QString nein;
    int lesen = 0;
    while (!quelle.lesen(q, &nein)) {
        if (!nein.isEmpty() || ++lesen >= 11 || (warten && !warten(lesen)))
            return core::WriteResult::failed(nichtGelesen + quelle.pfad + (nein.isEmpty() ? QString() : QStringLiteral("\r\n") + nein));
    }
    QByteArray inhalt;
    if (!platform::ganzLesen(q, platform::kGroessteDatei, quelle.pfad, inhalt, &nein))
        return core::WriteResult::failed(nichtGelesen + quelle.pfad + QStringLiteral("\r\n") + nein);
    q.close();
    // written in the target's folder held open since the check, under a temporary name renamed into place
    // in one step: a link out of it is refused, none is written through, and the earlier list stays until
    // the new one is whole
    QString fehler;
    if (!ziel.schreiben(inhalt, &fehler))
        return core::WriteResult::failed(QStringLiteral("FEHLER:\r\n\r\nDie Liste konnte nicht in den Berichtsordner kopiert werden:\r\n") +
                                         ziel.pfad + QStringLiteral("\r\n") + fehler);
    return core::WriteResult::saved();
}

} // namespace reports
