; SPDX-License-Identifier: MIT
; The installer's and the uninstaller's own texts, in Slovak, the wizard's
; one language (NSIS's Slovak files give the pages' texts). Read as UTF-8 by
; NSIS.template.in. $INSTDIR and the defines are filled in where shown.

!define INSTALLER_DESCRIPTION "Inštalácia programu ${PRODUCT}"
!define UNINSTALL_SHORTCUT "Odinštalovať ${PRODUCT}"

; Another version is installed: it is replaced in place, in its folder.
LangString OTHER_VERSION_INSTALLED ${LANG_SLOVAK} "Program ${PRODUCT} je už nainštalovaný vo verzii $InstalledVersion (priečinok $INSTDIR).$\r$\n$\r$\nNahradiť ho verziou ${VERSION}?"

; The installed program is running: its file can be neither replaced nor removed.
; (Windows and Wine name the Retry button differently: the text names none.)
LangString PROGRAM_RUNNING ${LANG_SLOVAK} "Program ${PRODUCT} je spustený:$\r$\n$INSTDIR\${PROGRAM}$\r$\n$\r$\nZatvorte ho a skúste to znova. Zrušiť ukončí inštaláciu a nainštalovaný program nechá bez zmeny."
LangString un.PROGRAM_RUNNING ${LANG_SLOVAK} "Program ${PRODUCT} je spustený:$\r$\n$INSTDIR\${PROGRAM}$\r$\n$\r$\nZatvorte ho a skúste to znova. Zrušiť ukončí odinštalovanie a program nechá nainštalovaný."

LangString INSTALL_CANCELLED ${LANG_SLOVAK} "Inštalácia bola zrušená. Nainštalovaný program zostal bez zmeny."
LangString un.UNINSTALL_CANCELLED ${LANG_SLOVAK} "Odinštalovanie bolo zrušené. Program zostal nainštalovaný."

; $0: the file that could not be written.
LangString WRITE_FAILED ${LANG_SLOVAK} "Súbor $0 sa nepodarilo zapísať. Nainštalovaný program zostal bez zmeny."
LangString SETUP_FAILED ${LANG_SLOVAK} "Program bol skopírovaný, ale $0 sa nepodarilo vytvoriť. Inštaláciu spustite znova."
; $0: what is left.
LangString un.REMOVE_FAILED ${LANG_SLOVAK} "Nepodarilo sa odstrániť: $0. Odinštalovanie nie je dokončené; spustite ho znova."
LangString un.FOREIGN_FILES_KEPT ${LANG_SLOVAK} "Priečinok $INSTDIR zostal, lebo obsahuje iné súbory ako program."

LangString SHORTCUT_WHAT ${LANG_SLOVAK} "odkaz v ponuke Štart"
LangString UNINSTALL_ENTRY_WHAT ${LANG_SLOVAK} "záznam v zozname nainštalovaných programov"

; For whom to install (asked with administrator rights on a fresh install).
LangString MODE_TITLE ${LANG_SLOVAK} "Pre koho inštalovať"
LangString MODE_SUBTITLE ${LANG_SLOVAK} "Vyberte, kto bude môcť program ${PRODUCT} používať."
LangString MODE_ALL_USERS ${LANG_SLOVAK} "Pre všetkých používateľov tohto počítača (priečinok Program Files)"
LangString MODE_CURRENT_USER ${LANG_SLOVAK} "Iba pre mňa (priečinok v mojom profile, bez práv správcu)"
LangString ALL_USERS_NEED_ADMIN ${LANG_SLOVAK} "Inštalácia pre všetkých používateľov (/AllUsers) potrebuje práva správcu. Spustite inštalátor ako správca, alebo ho spustite bez /AllUsers a program sa nainštaluje iba pre vás."
