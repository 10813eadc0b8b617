/*
 * Shows playground positions on a map page inside a web view, with zoom to screen size and
 * printing. The constructor fills the header fields, then zeigeOrte builds the page and its
 * scripts and starts loading; geladen runs the scripts once the page is there and reports through
 * seiteBereit whether the map stands. The load, the scripts and the printing all finish later than
 * the call that starts them, so results arrive in callbacks or through a local event loop. The two
 * window classes at the end differ only in service, caption and window name.
 */
#include "playgrounds/karte/Karte_form.h"

#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"

#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace playgrounds {

using platform::MessageService;

const QString kSeiteFehler = QStringLiteral("Fehler:\r\n\r\nDie Kartenseite konnte nicht geladen werden.\r\n"
                                            "Die Karte wird NICHT angezeigt!");
const QString kDruckFehler = QStringLiteral("Fehler:\r\n\r\nDie Karte konnte nicht gedruckt werden.");

namespace {

// The page's own address: an https origin, so that tile requests carry a Referer, which tile servers ask for.
const QUrl kSeitenAdresse(QStringLiteral("https://karte.quorvik.invalid/"));

// Reads a text compiled into the program. A resource that cannot be opened gives an empty string
// and no message.
QString ressource(const QString& name) {
    QFile f(QStringLiteral(":/karte/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The picture becomes a data address holding its whole content, so the page can show the marker
// without a request of its own.
QString bildAdresse(const QString& name) {
    QFile f(QStringLiteral(":/karte/") + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(f.readAll().toBase64());
}

// Read on first use and kept for the rest of the program run; later windows share the same
// strings.
const KartenBibliothek& bibliothek() {
    static const KartenBibliothek b{ressource(QStringLiteral("ol/ol.js")), ressource(QStringLiteral("ol/ol.css")),
                                    bildAdresse(QStringLiteral("marker_blau.svg")), bildAdresse(QStringLiteral("marker_gruen.svg"))};
    return b;
}

// Once, before the web engine starts: the program's own User-Agent, which tile servers ask for. Chromium
// refuses its sandbox to root, so root runs without it.
QWebEngineProfile* profil() {
    // The lambda runs once, at the first call. A sandbox variable already set in the environment
    // is respected, and it must be set before defaultProfile is touched. The User-Agent applies to
    // every page that uses the default profile.
    static QWebEngineProfile* p = [] {
        if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QWebEngineProfile* d = QWebEngineProfile::defaultProfile();
        const QString version = QCoreApplication::applicationVersion();
        d->setHttpUserAgent(QStringLiteral("Quorvik/") + (version.isEmpty() ? QStringLiteral("1") : version) +
                            QStringLiteral(" (Spielplatz-Verwaltung)"));
        return d;
    }();
    return p;
}

QLineEdit* kopfFeld(const QString& name, const QString& text, const QString& hint = {}) {
    QLineEdit* e = core::edit(name);
    e->setText(text);
    e->setReadOnly(true);
    // setText leaves the cursor at the end, which would show only the tail of a long address;
    // position 0 shows its beginning.
    e->setCursorPosition(0);
    if (!hint.isEmpty()) e->setToolTip(hint);
    return e;
}

} // namespace

// The service affects only the default address and the list of markers; the page itself is built
// the same way for both. Coordinates and zoom come in as text.
KartenFenster::KartenFenster(core::TDataModule01& dm, KartenDienst dienst, const QString& caption, const QString& name,
                             const QString& u_bezeichnung, const QString& u_adr, const QString& u_lat, const QString& u_lon,
                             const QString& u_zoom, bool u_einzel, QWidget* parent)
    : QDialog(parent), dm_(dm) {
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    // The resulting address, not u_adr, is used both for the header field and for the single
    // marker, so the two agree.
    const QString adr = standardAdresse(dm, dienst, u_adr);

    auto* top = new QVBoxLayout(this);
    auto* kopf = new QGridLayout;
    EdLat = kopfFeld(QStringLiteral("EdLat"), u_lat);
    EdLon = kopfFeld(QStringLiteral("EdLon"), u_lon);
    EdName = kopfFeld(QStringLiteral("EdName"), u_bezeichnung);
    EdAdresse = kopfFeld(QStringLiteral("EdAdresse"), adr, QStringLiteral("Adresse in der Form \"PLZ ORT Strasse\""));
    core::addFeld(kopf, 0, 0, QStringLiteral("Breite"), EdLat);
    core::addFeld(kopf, 0, 2, QStringLiteral("Name"), EdName);
    core::addFeld(kopf, 1, 0, QStringLiteral("Länge"), EdLon);
    core::addFeld(kopf, 1, 2, QStringLiteral("Adresse"), EdAdresse);
    kopf->setColumnStretch(3, 1);
    auto* leiste = new QHBoxLayout;
    BtnDruck = core::knopf(QStringLiteral("BtnDruck"), QStringLiteral("Drucken"), QStringLiteral("angezeigte Karte ausdrucken"));
    BtnGrossKlein = core::knopf(QStringLiteral("BtnGrossKlein"), QStringLiteral("Groß/Klein"),
                                QStringLiteral("Fenster auf Bildschirmgöße und zurück"));
    BtnBeenden = core::knopf(QStringLiteral("BtnBeenden"), QStringLiteral("&Schließen"), QStringLiteral("Kartenansicht verlassen"));
    auto* kopfZeile = new QHBoxLayout;
    kopfZeile->addLayout(kopf, 1);
    for (QPushButton* b : {BtnDruck, BtnGrossKlein, BtnBeenden}) leiste->addWidget(b);
    kopfZeile->addLayout(leiste);
    top->addLayout(kopfZeile);

    WebBrowser1 = new QWebEngineView;
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // The page belongs to the view and goes with it, while the default profile lives on for the
    // next window.
    auto* page = new QWebEnginePage(profil(), WebBrowser1);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    WebBrowser1->setPage(page);
    top->addWidget(WebBrowser1, 1);

    connect(BtnDruck, &QPushButton::clicked, this, [this] { BtnDruckClick(); });
    connect(BtnGrossKlein, &QPushButton::clicked, this, [this] { BtnGrossKleinClick(); });
    connect(BtnBeenden, &QPushButton::clicked, this, &QDialog::reject);
    connect(WebBrowser1, &QWebEngineView::loadFinished, this, [this](bool ok) { geladen(ok); });

    resize(1000, 720);
    move(20, 20);
    // BtnGrossKleinClick returns to this size, so it is taken after resize.
    i_widthN = width();
    i_heightN = height();

    optionen_ = kartenOptionen(dm, u_zoom);
    // For a single object the marker is built from the arguments. Otherwise the markers come from
    // listenMarker, and u_lat and u_lon appear only in the header fields. optionen_ must be set
    // before, because zeigeOrte builds the page from it.
    zeigeOrte(u_einzel ? einzelMarker(u_bezeichnung, adr, u_lat, u_lon) : listenMarker(dm, dienst));
}

// Clearing geladen_ lets the next loadFinished count again, so the places can be replaced by
// another call. The scripts are kept in skripte_ until geladen needs them. setHtml cannot show
// content above 2 MB after percent-encoding, so a large library has to stay out of HTMLStr.
void KartenFenster::zeigeOrte(const QList<KartenMarker>& orte) {
    orte_ = orte;
    geladen_ = false;
    HTMLStr = kartenSeite(optionen_, bibliothek());
    skripte_ = kartenSkripte(orte_, bibliothek());
    WebBrowser1->setHtml(HTMLStr, kSeitenAdresse);
}

// Only the first loadFinished after zeigeOrte is handled. The flag is set before any message
// appears, so an event arriving while the message is open does not start the work twice.
void KartenFenster::geladen(bool ok) {
    if (geladen_) return;
    geladen_ = true;
    if (!ok) {
        MessageService::error(kSeiteFehler);
        Q_EMIT seiteBereit(false);
        return;
    }
    // The library and the markers follow the page as scripts, run in the order given; the map says itself
    // whether it stands (a failing script leaves kartenBereit false).
    for (const QString& skript : std::as_const(skripte_)) WebBrowser1->page()->runJavaScript(skript);
    // The answer comes after this method has returned, and the window may be destroyed by then.
    // The QPointer is null in that case and nothing is reported.
    QPointer<KartenFenster> self(this);
    WebBrowser1->page()->runJavaScript(QStringLiteral("kartenBereit === true"), [self](const QVariant& v) {
        if (!self) return;
        const bool steht = v.toBool();
        if (!steht) MessageService::error(kSeiteFehler);
        Q_EMIT self->seiteBereit(steht);
    });
}

// b_gross alone decides the direction, so a size the user has dragged by hand is not restored. On
// a 1920 x 1080 screen with a GLTBHeight of 40 the large window becomes 1920 x 1040.
void KartenFenster::BtnGrossKleinClick() {
    if (b_gross) {
        resize(i_widthN, i_heightN);
        move(20, 20);
    } else {
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        const QRect r = s ? s->geometry() : QRect(0, 0, i_widthN, i_heightN);
        move(0, 0);
        resize(r.width(), r.height() - dm_.GLTBHeight);
    }
    b_gross = !b_gross;
}

// print only starts the job, and the printer has to exist until it ends. The local event loop
// therefore holds the method until printFinished, and the connection is made before the start so
// that the signal is not missed.
bool KartenFenster::druckeAuf(QPrinter* printer) {
    QEventLoop warten;
    bool ok = false;
    const auto c = connect(WebBrowser1, &QWebEngineView::printFinished, &warten, [&](bool erfolg) {
        ok = erfolg;
        warten.quit();
    });
    WebBrowser1->print(printer);
    warten.exec();
    disconnect(c);
    if (!ok) MessageService::error(kDruckFehler);
    return ok;
}

void KartenFenster::BtnDruckClick() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog vorschau(&printer, this);
    // The preview asks for its content when it opens and again when the page setup changes, and
    // the map is printed anew each time. The pages must be complete when the handler returns,
    // which the waiting in druckeAuf ensures.
    connect(&vorschau, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { druckeAuf(p); });
    vorschau.exec();
}

TFrmOSMMaps::TFrmOSMMaps(core::TDataModule01& dm, const QString& u_bezeichnung, const QString& u_adr, const QString& u_lat,
                         const QString& u_lon, const QString& u_zoom, bool u_einzel, QWidget* parent)
    : KartenFenster(dm, KartenDienst::OSM, QStringLiteral("Kartenposition Objekt (OSM)"), QString::fromLatin1(kOSMMapsWindow),
                    u_bezeichnung, u_adr, u_lat, u_lon, u_zoom, u_einzel, parent) {}

TFrmGoogleMaps::TFrmGoogleMaps(core::TDataModule01& dm, const QString& u_bezeichnung, const QString& u_adr, const QString& u_lat,
                               const QString& u_lon, const QString& u_zoom, bool u_einzel, QWidget* parent)
    : KartenFenster(dm, KartenDienst::Google, QStringLiteral("Kartenposition Objekt"), QString::fromLatin1(kGoogleMapsWindow),
                    u_bezeichnung, u_adr, u_lat, u_lon, u_zoom, u_einzel, parent) {}

namespace {
// One opener for both window classes, which take the same arguments in the same order. Missing
// arguments become empty texts and false, so a call without the last one shows the list of
// markers. The window lives on the stack and is gone when exec returns.
template <class Fenster>
void registriere(const char* name) {
    core::WindowRegistry::add(QString::fromLatin1(name), [](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) -> int {
        Fenster dlg(dm, a.value(0).toString(), a.value(1).toString(), a.value(2).toString(), a.value(3).toString(),
                    a.value(4).toString(), a.value(5).toBool(), parent);
        return dlg.exec();
    });
}
} // namespace

// The name registered here is also the object name the constructor sets.
void TFrmOSMMaps::registerWindow() { registriere<TFrmOSMMaps>(kOSMMapsWindow); }
void TFrmGoogleMaps::registerWindow() { registriere<TFrmGoogleMaps>(kGoogleMapsWindow); }

} // namespace playgrounds
