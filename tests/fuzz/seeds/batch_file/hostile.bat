@echo off
REM hostile names
ECHO one > LINK.TXT
COMMAND /C ECHO two > LINKOUT\NEW.TXT
CALL %1 > NUL
CALL x > DANGLE.TXT
WAIT
OUT
MENU > con.txt
COMMAND /C MENU >> PRN
GO %2
ZERO
:label
ECHO %PATH% %COMSPEC%
