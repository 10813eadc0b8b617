#pragma once
#include <QDialog>

#include "core/FeldBindung_form.h"
#include "playgrounds/SPP_ObjektUmzug.h"

class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace core { class GridModel; }

namespace playgrounds {

// "Objekt-Umzug": moves one object to another place of its client. Run it with exec(), then read
// Erg_LfdNr (the picked target; 0 = none picked).
class TFrm_SPP_ObjektUmzug : public QDialog, public ObjektUmzugErg {
    Q_OBJECT
public:
    // u_name012, u_name017 and u_olfdnrplatz are kept for the callers' sake; nothing reads them.
    TFrm_SPP_ObjektUmzug(core::TDataModule01& dm, const QString& u_name010, const QString& u_name012, const QString& u_name017,
                         const QString& u_ObjBez, int u_LfdNrObj, int u_olfdnrObj, int u_LfdNrPlatz, int u_olfdnrplatz,
                         QWidget* parent = nullptr);

    const ObjektUmzugErg& ergebnis() const { return *this; }
    // Adds "TFrm_SPP_ObjektUmzug" (kObjektUmzugWindow) to core::WindowRegistry.
    static void registerWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Lies_ObjektDaten();
    void s_kdnrChange(ZielFeld feld);
    void BtnSuchPlatzClick();
    void BtnNeueSucheClick();
    void wwDBGrid1MouseDown(int row);
    void Schreib_Umzug();
    void knopfFreigeben();
    ZielSuche suche() const;

    core::TDataModule01& dm_;
    UmzugObjekt objekt_;
    UmzugQuelle quelle_;
    int ziel_gruppe = 0;
    bool b_suche = false;
    bool mit_Adr = false;
    bool opened_ = false;
    core::GridModel* model_ = nullptr;
    // the object's remark and new ident, bound to their columns: a remark left alone hands the value as read
    core::FeldBindung bindung_{QStringLiteral("VAKO010")};

    QLineEdit *EdPlatzAlt = nullptr, *EdStandortAlt = nullptr, *EdPlzAlt = nullptr, *EdOrtAlt = nullptr, *EdStrasseAlt = nullptr,
              *EdInvNrAlt = nullptr, *EdPlatzNrAlt = nullptr, *EdObjekt = nullptr;
    QLineEdit *EdZielName = nullptr, *EdZielStandort = nullptr, *EdZielPlz = nullptr, *EdZielOrt = nullptr, *EdZielStrasse = nullptr,
              *EdNeuIdent = nullptr, *EdZielNr = nullptr;
    QLineEdit *EdDatum = nullptr, *EdBemerkung = nullptr;
    QWidget* PListe = nullptr;
    QTableView* wwDBGrid1 = nullptr;
    QPushButton *BtnUmzug = nullptr, *BtnNeueSuche = nullptr, *BtnAbbruch = nullptr, *BtnSuchPlatz = nullptr;
};

} // namespace playgrounds
