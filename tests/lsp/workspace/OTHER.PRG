START = M.5.0
         INCLUDE PART
         LDNOT   LAMP
         OUT     M.5.1
         END
