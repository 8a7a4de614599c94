#pragma once

class Autostart;
class Browser;
class Clock;
class Connectivity;
class DisplayMode;
class HttpClient;
class InstanceChannel;
class KeyboardFilter;
class PickupSource;
class MachineStore;
class Notifier;
class ProcessTable;
class Prompter;
class Random;
class SkinEngine;
class Shutdown;
class SoundOutput;
class SystemClockSetter;

// The platform seams, created once in main (or by a test) and handed down with the run state.
// Later subsystems add their seams here; a null seam means the program has none of that kind.
struct Services
{
    Prompter *prompter = nullptr;
    Clock *clock = nullptr;
    Autostart *autostart = nullptr;
    InstanceChannel *instances = nullptr;
    SoundOutput *sound = nullptr;
    SkinEngine *skins = nullptr;
    Browser *browser = nullptr;
    Connectivity *network = nullptr;
    Random *random = nullptr;

    ProcessTable *processes = nullptr;
    KeyboardFilter *keyboard = nullptr;
    MachineStore *machine = nullptr;
    PickupSource *pickup = nullptr; // the screen text capture; none: pickup never reports

    Shutdown *shutdown = nullptr;
    SystemClockSetter *clockSetter = nullptr;
    HttpClient *http = nullptr;

    DisplayMode *display = nullptr;
    Notifier *notifier = nullptr;
};
