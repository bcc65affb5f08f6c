#pragma once

#include "comm/background_comm_thread.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/forms/timer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Reserved once for what the line controller sends, so that appending never moves the data.
inline constexpr std::size_t ctrlRxReserve = 0xBD000; // 774144 bytes

// The main window: the title screen with its test, calibrate and exit buttons. It owns the
// line controller's receive data and the two hidden images the LED guidance lines are drawn
// into; closing it ends the program.
class TMainForm : public platform::Form {
public:
    TMainForm();
    // Ends the readers of open ports, the line controller's first.
    ~TMainForm() override;

    platform::Label Label1{this, "Label1"};
    platform::Label Label2{this, "Label2"};
    platform::Image Image1{this, "Image1"};
    platform::Image screen1{this, "screen1"};
    platform::Image screen2{this, "screen2"};
    platform::Button Button1{this, "Button1"};
    platform::Button Button2{this, "Button2"};
    platform::Button Button3{this, "Button3"};
    platform::Timer Timer1{*this, "Timer1"};
    platform::Timer Timer2{*this, "Timer2"};
    // Hidden status line: what the booking is copying into the test's history row.
    platform::Label Label5{this, "Label5"};

    // Everything received from the line controller since it was last emptied.
    std::vector<std::uint8_t> ctrlRxData;
    // Offset where the next search for a line feed starts; offsets survive growth.
    std::size_t ctrlParsePos = 0;
    // Set while the line controller's event handler runs, against re-entry.
    bool ctrlBusy = false;

    // The readers of the line controller (device 8) and the LED screen (device 12); each is
    // set only while its device's port is open (deviceOpen), and is also the device's write
    // path.
    std::unique_ptr<TBackgroundCommThread> controllerReader;
    std::unique_ptr<TBackgroundCommThread> ledReader;

    void FormCreate();
    void FormActivate();
    void FormPaint(platform::Canvas& canvas);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Timer1Timer();
    void Timer2Timer();
    // Message deviceArrival: a reader has bytes from port. The line controller's are moved to
    // ctrlRxData and handled, unless no test runs (they then wait in the reader).
    void onDeviceArrival(std::intptr_t port);

private:
    void design();
    void readSettingsFile();
    void bindDevices();
    void readBookingRegistryValues();
    void readInspectionList();
    void prepareGuidanceImages();
    void showTitleGuidance();
    void applyButtonsAndCaptions();
    void applyTitle();
    void sizeLineImages();
    void emptyCtrlRxData();

    // Set once "background2.bmp" could not be read and that was reported.
    bool backgroundFailed = false;
};

extern TMainForm* MainForm;
