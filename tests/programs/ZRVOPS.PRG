' The data exchange of the ZRV logic, with /ZRV, with and without /E.
SOURCE   = M.10
         LD      M.0.0
         READ1   M.0 SOURCE
         READ2   M.2 K.300
         READ4   M.4 @M.20
         WRITE1  M.0 K.1
         WRITE2  K.2 M.2
         WRITE4  M.4 K.70000
         RESWD
         END
