#pragma once

// Qt's own texts (the buttons and labels of the file and print dialogs, the context
// menus of text fields) in the interface language: German loads the system's Qt
// translation (qtbase_de), English needs none. A missing translation file leaves
// Qt's English texts.
// Returns whether the toolkit now speaks the language.
bool UseQtTranslations(int language);
