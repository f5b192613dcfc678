@ECHO OFF
REM to every port                                                                                                                                            
CALL printed > PRN
CALL to-lpt2 > LPT2
CALL to-com1 >> COM1
CALL to-com2 > AUX
MENU > LPT1
ECHO done
