#pragma once
// Registers every window the main menus open by class name, and the contact search as the picker.
void registerAllWindows();
