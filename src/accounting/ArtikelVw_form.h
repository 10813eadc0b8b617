#pragma once
#include <QDialog>
#include <QVariantMap>
#include <optional>

#include "core/FeldBindung_form.h"
#include "db/Connection.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace core { struct TDataModule01; class GridModel; }

namespace accounting {

// "VAKO     Artikel-Verwaltung": the articles as a tree, their use, their documents, and in pick mode the
// article taken over.
class TFrm_ArtikelVw : public QDialog {
    Q_OBJECT
public:
    TFrm_ArtikelVw(core::TDataModule01& dm, bool u_ueb, const QString& u_artnr, const QString& u_artgruppe, int u_lfdnr001KD,
                   int u_lfdnr001HL, QWidget* parent = nullptr);
    static void registerWindow();

    QVariantMap ergebnis;   // Erg_LfdNr, Erg_LfdNrHL, Erg_Gruppe, Erg_ArtNr, Erg_Bezeichnung, Erg_ArtGruppe, Erg_Hersteller
    QChar zustand() const { return zustand_; }

protected:
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void baue();
    void liesListe(int aktuell = 0);
    void zeige(int lfdNr);
    void setzeZustand(QChar z);
    void leereFelder();
    bool verwerfenErlaubt();
    void anlegen();
    void aendern();
    bool speichern(bool uebernahme);
    void abbruch();
    void loeschen();
    void entfernen();
    void hochstufen();
    void uebernehmen();
    void zeigeVerwendung();
    void zeigePositionen();
    void zeigeDokumente();
    void herstellerSuchen();
    void gruppeSuchen();
    void sucheImBaum();
    void zeigeHersteller(int nr);
    bool pruefeMwSt();
    int aktuelleNr() const;

    core::TDataModule01& dm_;
    bool ueb_;
    int kunde_, herstellerFilter_;
    QChar zustand_ = QLatin1Char('B');
    bool geaendert_ = false, benutzt_ = false;
    int gruppe_ = -1;   // a group chosen by the group search, -1: none chosen
    QString kundeNrName_;   // the preset customer's number and name, for the copy made for it
    std::optional<db::Row> satz_;
    core::FeldBindung bindung_{QStringLiteral("VAKO046")};

    QTreeWidget* TreeArtikel = nullptr;
    QTabWidget* Seiten = nullptr;
    QLineEdit *EdSuchArtNr = nullptr, *EdSuchText = nullptr, *EdVerwVon = nullptr, *EdVerwBis = nullptr;
    QWidget* PnlSuche = nullptr;
    QLineEdit *EdSNr = nullptr, *EdSText = nullptr, *EdSGruppe = nullptr;
    QLineEdit *EdArtNr = nullptr, *EdText = nullptr, *EdArtGruppe = nullptr, *EdUSTKz = nullptr, *EdLangText = nullptr,
              *EdLangText2 = nullptr, *EdVK = nullptr, *EdEK = nullptr, *EdHersteller = nullptr;
    // stock: on hand, reserved, minimum, order quantity and date of the last order
    QLineEdit *EdLagerBest = nullptr, *EdResBest = nullptr, *EdGrenzBest = nullptr, *EdBestmenge = nullptr, *EdBestdat = nullptr;
    QLabel *LblStatus = nullptr, *LblMwSt = nullptr, *LblVerwendung = nullptr, *LblHersteller = nullptr, *LblKunde = nullptr,
           *LblPositionen = nullptr, *LblNurKunde = nullptr;
    QPushButton *BtnSuchen = nullptr, *BtnSchliessen = nullptr, *BtnAnlegen = nullptr, *BtnAendern = nullptr, *BtnSpeichern = nullptr, *BtnAbbruch = nullptr,
                *BtnLoeschen = nullptr, *BtnUebernehmen = nullptr, *BtnHersteller = nullptr, *BtnDokumentenVw = nullptr, *BtnGruppe = nullptr;
    QTableView *GridPositionen = nullptr, *GridObjekte = nullptr, *GridDokumente = nullptr;
    core::GridModel *positionen_ = nullptr, *objekte_ = nullptr, *dokumente_ = nullptr;
};

} // namespace accounting
