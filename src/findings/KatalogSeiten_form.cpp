#include "findings/KatalogSeiten_form.h"

#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace findings {

void katalogKnoepfe(QHBoxLayout* leiste, QPushButton*& ende, QPushButton*& hoeher, QPushButton*& tiefer, QPushButton*& neu,
                    QPushButton*& aendern, QPushButton*& speichern, QPushButton*& loeschen, QPushButton*& cancel) {
    ende = core::knopf(QStringLiteral("BtnEnde"), QStringLiteral("Ende"), QStringLiteral("Verarbeitung verlassen, zurück ins Menu"));
    hoeher = core::knopf(QStringLiteral("wwDBNav1Hoeher"), QStringLiteral("höher"), QStringLiteral("zurück zur höheren  Ebene gehen"));
    tiefer = core::knopf(QStringLiteral("wwDBNav1Tiefer"), QStringLiteral("tiefer"), QStringLiteral("In die nächste Ebene gehen"));
    neu = core::knopf(QStringLiteral("wwDBNav1Insert"), QStringLiteral("Neu"));
    aendern = core::knopf(QStringLiteral("wwDBNav1Edit"), QStringLiteral("Ändern"));
    speichern = core::knopf(QStringLiteral("wwDBNav1Post"), QStringLiteral("SPEICHERN"));
    loeschen = core::knopf(QStringLiteral("wwDBNav1Delete"), QStringLiteral("Löschen"));
    cancel = core::knopf(QStringLiteral("wwDBNav1Cancel"), QStringLiteral("Cancel"));
    for (QPushButton* b : {ende, hoeher, tiefer, neu, aendern, speichern, loeschen, cancel}) leiste->addWidget(b);
}

void katalogSuche(QVBoxLayout* links, QLineEdit*& suche, QLabel*& titel) {
    auto* such = new QHBoxLayout;
    suche = core::edit(QStringLiteral("EdSuche"));
    such->addWidget(core::label(QStringLiteral("Suche:")));
    such->addWidget(suche);
    links->addLayout(such);
    titel = core::label(QString(), QStringLiteral("LblTitel"));
    links->addWidget(titel);
}

bool katalogKarteikarte(QWidget* parent, core::TDataModule01& dm, int katalog, const QString& vu2, const QString& vu3) {
    if (!core::Funktions_Zugriff(dm, QStringLiteral("Karteikarte"), false)) return false;
    dm.paths.VuString2 = vu2;
    dm.paths.VuString3 = vu3;
    dm.paths.VuString4.clear();
    dm.paths.VuString6.clear();
    dm.paths.VuString9.clear();
    core::WindowRegistry::open(parent, dm,
                               core::WindowCall{QStringLiteral("TFrmVAKO_Kartei"), QStringLiteral("Karteikarte"),
                                                {"u_lfdnr001", "u_lfdnr005", "u_lfdnr010", "u_lfdnr010A", "u_lfdnr030", "u_lfdnr061",
                                                 "u_btnwkz", "u_vorlage", "u_gesamt"},
                                                {0, 0, 0, 0, katalog, 0, QStringLiteral("11111111110"), QString(), QStringLiteral("0")}});
    return true;
}

void katalogDokumentenVw(QWidget* parent, core::TDataModule01& dm, int katalog, bool mitKunde) {
    core::WindowRegistry::open(parent, dm,
                               core::WindowCall{QStringLiteral("TFrmA_DokuVW"), QStringLiteral("Dokumenten-Verwaltung"),
                                                {"u_ueb", "u_001", "u_005", "u_010A", "u_010", "u_030", "u_030A", "u_040", "u_041", "ueb_artnr",
                                                 "ueb_dokart", "ueb_titel", "Berecht"},
                                                {true, mitKunde ? dm.GlLfdNr001 : 0, 0, 0, 0, katalog, 0, 0, 0, QString(), QString(),
                                                 QString(), 1}});
}

void katalogDokumentOeffnen(core::TDataModule01& dm, const QString& dateiName) {
    if (dm.paths.sDokDir.isEmpty()) dm.paths.sDokDir = dm.paths.sTableDir + QStringLiteral("\\Dokumente");
    const QString pfad = dm.paths.sDokDir + QLatin1Char('\\') + dateiName;
    const QString nativ = platform::mapPath(pfad);
    if (!nativ.isEmpty() && QFileInfo::exists(nativ)) platform::openWithAssociatedProgram(nativ);
    else platform::MessageService::warning(QStringLiteral("Meldung:\r\n\r\nDie Datei:\r\n") + pfad + QStringLiteral("\r\nwurde nicht gefunden!"));
}

} // namespace findings
