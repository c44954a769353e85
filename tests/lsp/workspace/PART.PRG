LAMP = M.1.0 ' panel lamp
         LD      START
         OUT     LAMP
