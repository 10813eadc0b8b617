#pragma once
#include <QList>
#include <optional>

#include "core/EditState.h"
#include "core/FeldBindung_form.h"
#include "core/FormBits_form.h"
#include "playgrounds/ObjektSeite_form.h"
#include "playgrounds/SPP_Objekte_2_PruefArten.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace core { class GridModel; struct TDataModule01; class DatumFeld; }
namespace db { class Row; }

namespace playgrounds {

// The page "Auftrags-Arten" of the object form: the inspection intervals of the record shown, with
// their own mode, status panel and navigator, and the inspector's hint of the record (shown, and
// deletable). With the customer's own database (bezug.externeDb) it writes nothing.
class PruefArtenSeite : public ZeilenSeite {
public:
    // `rechte`: the form's rights (full access, change, write, delete).
    PruefArtenSeite(core::TDataModule01& dm, const core::Bearbeitungsrechte& rechte, QWidget* parent = nullptr);
    ~PruefArtenSeite() override;

    void zeige(const ObjektBezug& bezug) override;
    void verwirf() override;
    // The rows' input and a hint typed into the memo but not yet set.
    bool geaendert() const override;
    bool speichereOffenes() override;


protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    void fuelleArten();
    void liesListe(int lfdNr = 0);
    std::optional<db::Row> aktuelleZeile() const;
    void setzeModus(bool mitDaten);
    void fuelleFelder(const db::Row& r);
    void befehleSetzen();
    void zeigeHinweis();

    void anlegen() override;
    void aendern() override;
    bool speichern() override;
    void loeschen() override;
    void abbrechen() override { verwirfZeile(); }
    void verwirfZeile();
    void loeschungAufheben();
    void artGewaehlt(int index);
    void abstandGetippt();
    void einheitGetippt();
    void hinweisLoeschen();
    bool hinweisSetzen();
    bool hinweisGetippt() const;
    PruefArtEingabe eingabe() const;

    core::TDataModule01& dm_;
    ObjektBezug bezug_;
    QList<AuftragsArt> arten_;
    int aktLfdNr_ = 0;          // the row being changed
    core::GelesenerSatz gelesen_;   // and as it was read
    core::FeldBindung bindung_{kPruefArtenTabelle};   // the row's fields: one left alone is saved as read
    bool aufheben_ = false;     // its deletion is undone with the next save
    bool laden_ = false;        // the program fills the fields
    bool abstandGetippt_ = false;   // the user typed an interval or unit since "NEU" or "Ändern"

    core::GridModel* modell_ = nullptr;
    QTableView* wwDBG017 = nullptr;
    QPushButton* wwNav017_Del = nullptr;
    QPushButton *BtnSetzPruefHinweis = nullptr, *BtnHinwVw = nullptr;
    QLabel* PStatusVAKO017 = nullptr;
    QComboBox *AUFTRAGSART = nullptr, *wwDBCB_Einheit = nullptr;
    QLineEdit *EdAtrArtLfdNr = nullptr, *wwEdPrfArtKz = nullptr, *wwDBEd_PruefArt = nullptr, *wwDBEd_Abstand = nullptr,
              *wwDBEd_Bemerkung = nullptr, *wwDBEd_LetztStatus = nullptr;
    core::DatumFeld* AdvDTP_LetztPrf = nullptr;
    QLabel *LblLfdNr017 = nullptr, *LblLoeDat017 = nullptr;
    QLabel* LblKeineArten = nullptr;   // the hint while the code list holds no order kind for objects
    QPushButton* BtnEntLoeI17 = nullptr;
    QPlainTextEdit* MPruefHinweis = nullptr;
    QString hinweisGezeigt_;   // the memo's text as read
    QPushButton* BtnDelPruefHinweis = nullptr;
};

} // namespace playgrounds
