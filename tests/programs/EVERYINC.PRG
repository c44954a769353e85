' Included by EVERYOP: one rung.
         LD      M.9.0
         OUT     M.9.1
