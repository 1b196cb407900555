#include "app_windows/main_window.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "app_windows/app_icon.h"
#include "app_windows/error_box.h"
#include "app_windows/landscape_dialog.h"
#include "platform/wide_text.h"
#include "errors/errors.h"
#include "layout/pixel_scale.h"
#include "layout/window_texts.h"
#include "scenario/engine.h"
#include "scenario/error_text.h"

namespace app_windows {

namespace {

// Shows the scenario state on every way out of an engine call, failures included, since a
// failed action leaves whatever it had reached.
class SyncOnExit {
 public:
  explicit SyncOnExit(std::function<void()> sync) : sync_(std::move(sync)) {}
  ~SyncOnExit() { sync_(); }
  SyncOnExit(const SyncOnExit&) = delete;
  SyncOnExit& operator=(const SyncOnExit&) = delete;

 private:
  std::function<void()> sync_;
};

// The command of a button's key: its place in layout::kButtonNames, from 1.
constexpr WORD kFirstKeyCommand = 1;

}  // namespace

TftMain::TftMain() {
  icon_ = MakeIcon(icon_pictures::ApplicationIcon());
  Create(L"VeltromSzenarioKonverter", 0, 0, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
         platform::WideFromUtf8(layout::kWindowTitle).c_str(), nullptr, icon_);
  const HWND main = Handle();

  pBld = std::make_unique<Panel>(main, Bevel::Raised);
  rBld = std::make_unique<Panel>(pBld->Handle(), Bevel::None);
  iBl2 = std::make_unique<Image>(rBld->Handle(), false);
  iBld = std::make_unique<Image>(rBld->Handle());
  pStr = std::make_unique<Panel>(main, Bevel::Raised);
  rStr = std::make_unique<Panel>(pStr->Handle(), Bevel::None);
  iStr = std::make_unique<Image>(rStr->Handle());
  iSt2 = std::make_unique<Image>(rStr->Handle());
  iSt3 = std::make_unique<Image>(rStr->Handle());
  pBtn = std::make_unique<Panel>(main, Bevel::Raised);
  bEnd = std::make_unique<IconButton>(pBtn->Handle(), icon_pictures::EndButtonIcon());
  bLad = std::make_unique<IconButton>(pBtn->Handle(), icon_pictures::LoadButtonIcon());
  bSav = std::make_unique<IconButton>(pBtn->Handle(), icon_pictures::SaveButtonIcon());
  bCnv = std::make_unique<IconButton>(pBtn->Handle(), icon_pictures::ConvertButtonIcon());
  // Later siblings on top, where they overlap.
  for (WindowObject* control : std::initializer_list<WindowObject*>{pBld.get(), rBld.get(), iBl2.get(), iBld.get(),
                                                                     pStr.get(), rStr.get(), iStr.get(), iSt2.get(),
                                                                     iSt3.get(), pBtn.get(), bEnd.get(), bLad.get(),
                                                                     bSav.get(), bCnv.get()})
    SetWindowPos(control->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  bEnd->OnClick = [this] { bEndClick(); };
  bLad->OnClick = [this] { bLadClick(); };
  bSav->OnClick = [this] { bSavClick(); };
  bCnv->OnClick = [this] { bCnvClick(); };
  AddToolTips();
  std::vector<ACCEL> keys;
  for (size_t i = 0; i < std::size(layout::kButtonNames); ++i)
    keys.push_back(ACCEL{FCONTROL | FVIRTKEY, WORD(layout::kButtonNames[i].Key), WORD(kFirstKeyCommand + i)});
  keys_ = CreateAcceleratorTableW(keys.data(), int(keys.size()));

  scenario_.EmptyLandscapeWidth = layout::kEmptyLandscapeWidth;
  scenario_.EmptyLandscapeHeight = layout::kEmptyLandscapeHeight;
  iBld->SetPicture(&scenario_.Landscape);
  iBl2->SetPicture(&scenario_.LandscapeAsRead);
  iStr->SetPicture(&scenario_.Strip);
  iSt2->SetPicture(&scenario_.Replacements);
  iSt3->SetPicture(&scenario_.StripAsItWas);
  for (Image* image : {iBld.get(), iStr.get()}) {
    image->OnMouseDown = [this](Image* s, int x, int y) { iBldMouseDown(s, x, y); };
    image->OnMouseMove = [this](Image* s, int x, int y) { iBldMouseMove(s, x, y); };
    image->OnMouseUp = [this](Image* s, int x, int y) { iBldMouseUp(s, x, y); };
  }
  SetExceptionHandler([this](std::exception_ptr e) { ShowException(e); });

  FormCreate();
  FormResize();  // the first layout, before anything is drawn
}

TftMain::~TftMain() {
  SetExceptionHandler(nullptr);
  SetBusy(false);
  for (Image* image : {iBld.get(), iBl2.get(), iStr.get(), iSt2.get(), iSt3.get()}) image->SetPicture(nullptr);
  if (keys_ != nullptr) DestroyAcceleratorTable(keys_);
  if (Handle() != nullptr) DestroyWindow(Handle());
  if (icon_ != nullptr) DestroyIcon(icon_);
}

void TftMain::AddToolTips() {
  const HWND tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
  for (const layout::ButtonName& name : layout::kButtonNames) {
    const IconButton* button = ButtonOf(name);
    std::wstring text = platform::WideFromUtf8(layout::ToolTip(name));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = pBtn->Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(button->Handle());
    tool.lpszText = text.data();  // copied by the tooltip control
    SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

IconButton* TftMain::ButtonOf(const layout::ButtonName& name) const {
  const auto place = name.Place;
  return place == &layout::WindowLayout::bLad   ? bLad.get()
         : place == &layout::WindowLayout::bCnv ? bCnv.get()
         : place == &layout::WindowLayout::bSav ? bSav.get()
                                                : bEnd.get();
}

void TftMain::Show(int showCommand) {
  const bool minimised = showCommand == SW_SHOWMINNOACTIVE || showCommand == SW_MINIMIZE ||
                         showCommand == SW_SHOWMINIMIZED || showCommand == SW_FORCEMINIMIZE;
  ShowWindow(Handle(), minimised ? showCommand : SW_SHOWMAXIMIZED);
  UpdateWindow(Handle());
}

bool TftMain::TranslateKey(MSG& message) {
  // A held key acts once: its repeats are not keys of a button.
  if ((message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && (message.lParam & (1 << 30)) != 0)
    return false;
  return keys_ != nullptr && Handle() != nullptr && TranslateAcceleratorW(Handle(), keys_, &message) != 0;
}

void TftMain::FormCreate() {
  // A normal window on the screen; Show maximises it.
  SetWindowPos(Handle(), nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
               SWP_NOZORDER | SWP_NOACTIVATE);
  BandHeight = layout::kMinBandHeight;
}

void TftMain::FormResize() {
  if (pBtn == nullptr) return;  // the size notifications of creation, before the controls exist
  SyncImages();
  const double ratio = Ratio();
  RECT client;
  GetClientRect(Handle(), &client);
  const layout::WindowLayout l =
      layout::ComputeLayout(int(std::lround(client.right / ratio)), int(std::lround(client.bottom / ratio)), BandHeight);
  const auto place = [ratio](WindowObject& control, const layout::Bounds& parent, const layout::Bounds& b) {
    const layout::Bounds inClient = layout::InClient(parent, b);
    const layout::Bounds device = layout::DeviceBounds(inClient, parent, ratio);
    control.Place(device.Left, device.Top, device.Width, device.Height);
    return inClient;
  };
  const layout::Bounds window{};
  const layout::Bounds btn = place(*pBtn, window, l.pBtn);
  place(*bLad, btn, l.bLad);
  place(*bCnv, btn, l.bCnv);
  place(*bSav, btn, l.bSav);
  place(*bEnd, btn, l.bEnd);
  const layout::Bounds str = place(*pStr, window, l.pStr);
  place(*rStr, str, l.rStr);
  iStr->ShowAt(0, 0);
  const layout::Bounds bld = place(*pBld, window, l.pBld);
  place(*rBld, bld, l.rBld);
  iBld->ShowAt(0, 0);
}

void TftMain::SyncImages() {
  for (Image* image : {iBld.get(), iBl2.get(), iStr.get()}) image->ShowAt(image->Left(), image->Top());
  // Directly below the strip, one under the other, in device pixels.
  const int strip = iStr->PictureHeight() * iStr->Scale();
  iSt2->ShowAt(0, layout::ScratchTop(strip, 1));
  iSt3->ShowAt(0, layout::ScratchTop(strip, 2));
  pBld->Tag = static_cast<int>(scenario_.LandscapeKind);
  pStr->Tag = static_cast<int>(scenario_.StripForm);
}

void TftMain::LayOutForStrip() {
  BandHeight = layout::BandHeightFor(iStr->PictureHeight());
  FormResize();
}

// Closing goes through the message the system's close commands send, after the click is done.
void TftMain::bEndClick() { PostMessageW(Handle(), WM_CLOSE, 0, 0); }

void TftMain::CloseIfPending() {
  if (!closePending_ || saving_) return;
  closePending_ = false;
  PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

// A load, a conversion or a second save asked for while a save runs would change the state
// the save goes on using, so each of them is ignored then.
void TftMain::bLadClick() {
  if (saving_) return;
  SyncOnExit sync([this] {
    SetBusy(false);
    SyncImages();
  });
  const std::optional<std::string> chosen = ChooseLandscape();
  if (!chosen) return;
  // The scenario's files planned once; the header facts of files unchanged since the last
  // load are kept.
  scenario::Load(scenario_, *this, scenario::MakePlan(*chosen, {}, &scenario_.Plan));
  LayOutForStrip();
}

void TftMain::bCnvClick() {
  if (saving_) return;
  SyncOnExit sync([this] { SyncImages(); });
  scenario::Convert(scenario_);
}

void TftMain::bSavClick() {
  if (saving_) return;
  saving_ = true;
  SetBusy(true);
  {
    SyncOnExit sync([this] {
      saving_ = false;
      SetBusy(false);
      SyncImages();
    });
    scenario::Save(scenario_, *this);
  }
  // On failure the error box comes first and ShowException closes afterwards.
  CloseIfPending();
}

void TftMain::LoadAtStart(const std::string& path) {
  startChoice_ = path;
  lastChoice_ = path;  // the next dialog opens there
  try {
    bLadClick();
  } catch (...) {
    HandleException(std::current_exception());
  }
  startChoice_.reset();
}

std::optional<std::string> TftMain::ChooseLandscape() {
  std::optional<std::string> path;
  if (startChoice_) {
    path = std::move(startChoice_);
    startChoice_.reset();
  } else {
    path = RunLandscapeDialog(Handle(), lastChoice_);
    if (path) lastChoice_ = *path;
  }
  if (path) SetBusy(true);  // the picture files are read from here on
  return path;
}

void TftMain::BetweenStrips() {
  LayOutForStrip();
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(int(message.wParam));  // for the loop the save returns to
      break;
    }
    if (TranslateKey(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void TftMain::iBldMouseDown(Image*, int X, int Y) {
  DragStartX = X;
  DragStartY = Y;
  Dragging = true;
}

void TftMain::iBldMouseMove(Image* Sender, int X, int Y) {
  if (!Dragging) return;
  RECT viewport;
  GetClientRect(GetParent(Sender->Handle()), &viewport);
  Sender->Place(layout::PanPosition(Sender->Left(), X - DragStartX, viewport.right, Sender->Width()),
                layout::PanPosition(Sender->Top(), Y - DragStartY, viewport.bottom, Sender->Height()),
                Sender->Width(), Sender->Height());
}

void TftMain::iBldMouseUp(Image*, int, int) { Dragging = false; }

void TftMain::ShowException(std::exception_ptr error) {
  SetBusy(false);
  ShowErrorBox(Handle(), errors::BoxText(scenario::ErrorText(error)));
  CloseIfPending();
}

void TftMain::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  SetCursor(LoadCursorW(nullptr, busy ? MAKEINTRESOURCEW(32514) /* IDC_WAIT */ : MAKEINTRESOURCEW(32512)));
}

LRESULT TftMain::Message(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      FormResize();
      return 0;
    case WM_DPICHANGED: {
      // The size the system suggests for the new monitor's density; the layout follows it.
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      FormResize();
      InvalidateRect(Handle(), nullptr, TRUE);
      return 0;
    }
    case WM_COMMAND: {
      const WORD command = LOWORD(wParam);
      if (HIWORD(wParam) == 1 && command >= kFirstKeyCommand && command < kFirstKeyCommand + std::size(layout::kButtonNames)) {
        ButtonOf(layout::kButtonNames[command - kFirstKeyCommand])->PressAndRelease();
        return 0;
      }
      break;
    }
    case WM_SETCURSOR:
      if (busy_) {
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));
        return TRUE;
      }
      break;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(Handle(), &client);
      Fill(reinterpret_cast<HDC>(wParam), client, GetSysColor(COLOR_BTNFACE));
      return 1;
    }
    case WM_CLOSE:
      if (saving_) {
        // The save runs on to its end; the window closes then.
        closePending_ = true;
        return 0;
      }
      DestroyWindow(Handle());
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  return WindowObject::Message(message, wParam, lParam);
}

}  // namespace app_windows
