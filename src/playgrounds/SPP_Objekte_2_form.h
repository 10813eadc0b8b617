#pragma once
#include <QDialog>
#include <QList>
#include <utility>

#include "core/EditState.h"
#include "core/FormBits_form.h"
#include "playgrounds/SPP_Objekte_2.h"

class QIcon;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace core { class GridModel; struct GridStyle; }
namespace db { class Row; }

namespace playgrounds {

// Icons drawn by the program: the traffic light of a step of ampelStufe (0 neutral, 1 green, 2 yellow,
// 3 red, 8 locked, 9 removed, 10 deleted), the inspector's-hint mark, and the images 97 ("Objekte")
// and 99 ("Plätze") of the list switch. Each is made once; the same step gives the same icon.
QIcon ampelBild(int stufe);
QIcon hinweisBild();
QIcon auswahlBild(bool objekte);

// The playground and object form: the list of the customer's playgrounds (or of one playground's
// objects), the record shown beside it, and new/edit/save of a record with its site address.
// The pages of the tab control other than "Objekt" and "Details" are filled elsewhere.
class TFrm_SPP_Objekte_2 : public QDialog {
    Q_OBJECT
public:
    TFrm_SPP_Objekte_2(core::TDataModule01& dm, int spp_nr, int obj_nr, QChar OArt, QChar VArt, QChar PArt,
                       bool u_childli, bool u_entf, QWidget* AOwner = nullptr);
    ~TFrm_SPP_Objekte_2() override;

    int Erg_LfdNr = 0;   // the row shown when the form closed

private:
    void buildUi();
    void titelSetzen();
    void listeLesen(int lfdNr = 0);
    void zeigeZeile(int row);
    void anzeigen(int lfdNr);
    void leeren();
    void befehleSetzen();
    bool offenFuerEingabe() const;
    QString platzName() const;
    core::GridStyle zeilenStil(const db::Row& r, int spalte) const;

    void listenKlick(const QModelIndex& index);
    void zurueckZurZeile();
    void sortieren(int index);
    void zuObjekten(int row);
    void zuPlaetzen();
    void anlegen();
    void aendern();
    void speichern();
    void abbrechen();
    void abbrechenOhneFrage();
    void loeschen();
    void schliessen();
    void bewegen(core::Richtung r);
    ObjektEingabe eingabe() const;

    core::TDataModule01& dm_;
    ObjekteAufruf aufruf_;
    ListenAuswahl auswahl_;
    core::EditStates states_;
    int aktNr_ = 0;        // the row shown
    int aktZeile_ = -1;    // its index in the list
    bool laden_ = false;

    core::GridModel* modell_ = nullptr;
    QTableView* Liste = nullptr;
    QLabel *PStatus = nullptr, *lblObjektArt = nullptr, *lblPosition = nullptr;
    QTabWidget* PageControl1 = nullptr;
    core::Navigator nav_;
    QPushButton* BtnAuswahl = nullptr;
    QComboBox* RGSortObj = nullptr;
    QPushButton* BtnLoeschen = nullptr;
    QLineEdit *EdBezeichnung = nullptr, *EdStandort = nullptr, *EdIdent = nullptr, *EdKlasse = nullptr,
              *EdKlassenNr = nullptr, *EdReihenfolge = nullptr;
    QLineEdit *EdStrasse = nullptr, *EdZusatz = nullptr, *EdPlz = nullptr, *EdOrt = nullptr, *EdOrtsteil = nullptr;
    QList<std::pair<QString, QLineEdit*>> felder_;    // record fields by column
    QList<std::pair<QString, QLineEdit*>> adresse_;   // address fields by column
};

} // namespace playgrounds
